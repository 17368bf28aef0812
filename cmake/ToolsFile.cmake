# tolvan_write_tools_file(<file> <variable>...)
#
# Writes each <variable> as a shell assignment, single-quoted, so that the scripts
# (./play, tests/bench/run) run the tools configure found. A variable that was not
# looked up in this tree is written empty.
include(WriteIfChanged)

function(tolvan_write_tools_file file)
    set(content "# Written by configure: the tools it found. Sourced by ./play and tests/bench/run.\n")
    foreach(variable IN LISTS ARGN)
        set(value "${${variable}}")
        if(NOT value)
            set(value "")
        endif()
        string(REPLACE "'" "'\\''" value "${value}")
        string(APPEND content "${variable}='${value}'\n")
    endforeach()
    tolvan_write_if_changed("${file}" "${content}")
endfunction()
