# cmake -DSOURCE=<file> -DPARTS=<part>[,<part>...] -DOUTPUT=<file> -P AssembleScript.cmake
#
# Writes OUTPUT: SOURCE with each line of the form
#     <indent>// #include "<name>"
# replaced by the text of the part <name>, a file beside SOURCE, as it stands (the
# part carries its own indentation). PARTS are the parts' absolute paths, the files
# the build step depends on: each directive names one of them, and each of them is
# included once.
file(READ "${SOURCE}" text)
get_filename_component(folder "${SOURCE}" DIRECTORY)
string(REPLACE "," ";" parts "${PARTS}")
string(REGEX MATCHALL "\n *// #include \"[^\"\n]*\"" directives "\n${text}")
foreach(directive IN LISTS directives)
    string(REGEX REPLACE "^\n *// #include \"([^\"\n]*)\"$" "\\1" name "${directive}")
    string(SUBSTRING "${directive}" 1 -1 line)
    set(part "${folder}/${name}")
    list(FIND parts "${part}" listed)
    if(listed EQUAL -1)
        message(FATAL_ERROR "${SOURCE} includes ${name}, which is not among the parts its build step lists (or is included twice)")
    endif()
    list(REMOVE_AT parts ${listed})
    string(FIND "${text}" "${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${SOURCE}: the line that includes ${name} does not end in a line feed")
    endif()
    file(READ "${part}" content)
    string(REPLACE "${line}\n" "${content}" text "${text}")
endforeach()
if(parts)
    message(FATAL_ERROR "${SOURCE} does not include ${parts}")
endif()
file(WRITE "${OUTPUT}" "${text}")
