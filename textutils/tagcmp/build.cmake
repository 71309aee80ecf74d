include(${TU_DIR}/../common/link.cmake)
# diff_engine and html_split come from textutils/diff and textutils/tagcut;
# the libraries go before the runtime on the link line.
zqv_program(tagcmp SOURCES ${TU_DIR}/tagcmp.cpp LIBS diff_engine html_split textutils_common)
zqv_script_test(test_tagcmp ${TU_DIR}/test_tagcmp.sh DEPENDS tagcmp tagcmp_lowmem wl)
# A test build whose heap refuses requests above $ZQV_HEAP_LIMIT bytes.
zqv_program(tagcmp_lowmem SOURCES ${TU_DIR}/tagcmp.cpp ${CMAKE_SOURCE_DIR}/tests/support/heap_limit.cpp
            FOLDER tests LIBS diff_engine html_split textutils_common)
set_target_properties(tagcmp_lowmem PROPERTIES OUTPUT_NAME tagcmp
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/lowmem)
