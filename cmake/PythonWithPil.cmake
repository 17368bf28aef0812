# tolvan_find_python_with_pil([REQUIRED])
#
# Sets the cache entry TOLVAN_PYTHON to a Python 3 that can import PIL, which the
# program tests, ./play's headless run and the benchmarks take their screenshots
# with: Debian's /usr/bin/python3 first, then each python3 on the PATH in turn (the
# first one there may be another interpreter without Debian's packages). A value set
# by hand is checked and kept; one found earlier is searched for again when it no
# longer imports PIL. Without REQUIRED a missing interpreter leaves TOLVAN_PYTHON empty.

function(_tolvan_python_imports_pil result candidate)
    execute_process(COMMAND "${candidate}" -c "import sys, PIL; sys.exit(sys.version_info[0] != 3)"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(tolvan_find_python_with_pil)
    cmake_parse_arguments(ARG "REQUIRED" "" "" ${ARGN})
    set(advice "install the Debian package python3-pil (with python3), or set TOLVAN_PYTHON")
    if(TOLVAN_PYTHON AND NOT TOLVAN_PYTHON STREQUAL _TOLVAN_PYTHON_FOUND)
        set(usable TRUE)
        _tolvan_python_imports_pil(usable "${TOLVAN_PYTHON}")
        if(NOT usable)
            tolvan_fail("TOLVAN_PYTHON=${TOLVAN_PYTHON} cannot import PIL: ${advice} to another interpreter")
        endif()
        return()
    endif()
    if(TOLVAN_PYTHON)
        set(usable TRUE)
        _tolvan_python_imports_pil(usable "${TOLVAN_PYTHON}")
        if(usable)
            return()
        endif()
    endif()
    unset(TOLVAN_PYTHON CACHE)
    find_program(TOLVAN_PYTHON NAMES python3 HINTS /usr/bin VALIDATOR _tolvan_python_imports_pil
        DOC "A Python 3 that can import PIL")
    if(TOLVAN_PYTHON)
        set(_TOLVAN_PYTHON_FOUND "${TOLVAN_PYTHON}" CACHE INTERNAL "The TOLVAN_PYTHON that configure found itself")
        message(STATUS "Python 3 with PIL: ${TOLVAN_PYTHON}")
    elseif(ARG_REQUIRED)
        tolvan_fail("missing a Python 3 that can import PIL: ${advice}")
    else()
        set(TOLVAN_PYTHON "" CACHE FILEPATH "A Python 3 that can import PIL" FORCE)
    endif()
endfunction()
