# tolvan_write_if_changed(<file> <content>)
# Writes <content> to <file> only when it differs from what is there, so that what
# depends on the file is not rebuilt for nothing.
function(tolvan_write_if_changed file content)
    set(written "")
    if(EXISTS "${file}")
        file(READ "${file}" written)
    endif()
    if(NOT written STREQUAL content)
        file(WRITE "${file}" "${content}")
    endif()
endfunction()
