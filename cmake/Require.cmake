# Lookups that stop configuring with one line naming what is missing and the Debian
# package that brings it, instead of CMake's own multi-line reports.

# tolvan_fail(<text>)
# Ends configuring with <text>. The leading space makes CMake print the text as it
# is, on one line, instead of wrapping it.
function(tolvan_fail text)
    message(FATAL_ERROR " ${text}")
endfunction()

# tolvan_fail_missing(<what> <debian-packages>)
# Ends configuring with "missing <what>: install the Debian package(s) ...".
function(tolvan_fail_missing what packages)
    separate_arguments(packages)
    list(LENGTH packages count)
    list(JOIN packages " " packages)
    if(count GREATER 1)
        tolvan_fail("missing ${what}: install the Debian packages ${packages}")
    endif()
    tolvan_fail("missing ${what}: install the Debian package ${packages}")
endfunction()

# tolvan_require_program(<variable> <debian-packages> NAMES <name>... [WHY <text>])
# Finds a program into the cache entry <variable>, or fails naming the package.
function(tolvan_require_program variable package)
    cmake_parse_arguments(ARG "" "WHY" "NAMES" ${ARGN})
    find_program(${variable} NAMES ${ARG_NAMES})
    if(NOT ${variable})
        list(JOIN ARG_NAMES " or " names)
        set(why "")
        if(ARG_WHY)
            set(why " (${ARG_WHY})")
        endif()
        tolvan_fail_missing("program ${names}${why}" "${package}")
    endif()
endfunction()

# tolvan_require_package(<name> <debian-packages> [<find_package arguments>...])
# find_package(<name>) in the caller's scope, or fails naming the package. A macro,
# so that the package's variables stay where the caller can read them.
macro(tolvan_require_package name package)
    find_package(${name} ${ARGN} QUIET)
    if(NOT ${name}_FOUND)
        tolvan_fail_missing("CMake package ${name}" "${package}")
    endif()
endmacro()

# tolvan_require_modules(<prefix> <module> <debian-package> [<module> <debian-package>]...)
# pkg_check_modules(<prefix> IMPORTED_TARGET <module>...), making PkgConfig::<prefix>,
# or fails naming each missing module's package.
function(tolvan_require_modules prefix)
    set(modules)
    set(packages)
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs module package)
        list(APPEND modules ${module})
        list(APPEND packages ${package})
    endwhile()
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${modules})
    if(${prefix}_FOUND)
        return()
    endif()
    set(missing_modules)
    set(missing_packages)
    foreach(module package IN ZIP_LISTS modules packages)
        execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --exists ${module} RESULT_VARIABLE absent)
        if(absent)
            list(APPEND missing_modules ${module})
            list(APPEND missing_packages ${package})
        endif()
    endforeach()
    list(JOIN modules " " modules)
    if(NOT missing_modules)
        # Each is there, yet the set is not usable (say a version pkg-config rejects).
        tolvan_fail("pkg-config cannot use ${modules}: `pkg-config --print-errors ${modules}` says why")
    endif()
    list(REMOVE_DUPLICATES missing_packages)
    list(JOIN missing_modules " " missing_modules)
    tolvan_fail_missing("pkg-config module ${missing_modules}" "${missing_packages}")
endfunction()
