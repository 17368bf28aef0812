# tolvan_embed_file(<target> <symbol> <file>)
#
# Links the bytes of <file> into <target> without a hex array: an assembler stub
# pulls them in with .incbin. C++ code declares them with
#   extern "C" const unsigned char <symbol>_data[]; extern "C" const unsigned long <symbol>_size;
# (shell/src/core/embedded.h has a helper for that).
function(tolvan_embed_file target symbol file)
    get_filename_component(file "${file}" ABSOLUTE)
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
