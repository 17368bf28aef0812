# tolvan_embed_file(<target> <symbol> <file> [INCLUDES <part>...])
#
# Links the bytes of <file> into <target> without a hex array: an assembler stub
# pulls them in with .incbin. C++ code declares them with
#   extern "C" const unsigned char <symbol>_data[]; extern "C" const unsigned long <symbol>_size;
# (shell/src/core/embedded.h has a helper for that).
#
# With INCLUDES, the bytes are those of <file> with its `// #include "<part>"` lines
# replaced by the parts (files beside it), assembled at build time into the build
# tree (AssembleScript.cmake); the global property TOLVAN_EMBEDDED_<symbol> names
# the assembled file.
function(tolvan_embed_file target symbol file)
    cmake_parse_arguments(ARG "" "" "INCLUDES" ${ARGN})
    get_filename_component(file "${file}" ABSOLUTE)
    if(ARG_INCLUDES)
        set(parts)
        foreach(part IN LISTS ARG_INCLUDES)
            get_filename_component(part "${part}" ABSOLUTE)
            list(APPEND parts "${part}")
        endforeach()
        list(JOIN parts "," part_list)
        get_filename_component(extension "${file}" LAST_EXT)
        set(assembled "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}${extension}")
        set(assembler "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/AssembleScript.cmake")
        add_custom_command(OUTPUT "${assembled}"
            COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${file}" "-DPARTS=${part_list}" "-DOUTPUT=${assembled}" -P "${assembler}"
            DEPENDS "${file}" ${parts} "${assembler}"
            COMMENT "Assembling ${symbol}${extension}"
            VERBATIM)
        target_sources(${target} PRIVATE "${assembled}")
        set_property(GLOBAL PROPERTY TOLVAN_EMBEDDED_${symbol} "${assembled}")
        set(file "${assembled}")
    endif()
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.S")
    file(CONFIGURE OUTPUT "${stub}" CONTENT
"    .section .rodata
    .global ${symbol}_data
    .global ${symbol}_size
    .balign 16
${symbol}_data:
    .incbin \"${file}\"
${symbol}_end:
    .byte 0
    .balign 8
${symbol}_size:
    .quad ${symbol}_end - ${symbol}_data
    .section .note.GNU-stack,\"\",@progbits
")
    set_source_files_properties("${stub}" PROPERTIES OBJECT_DEPENDS "${file}")
    target_sources(${target} PRIVATE "${stub}")
endfunction()
