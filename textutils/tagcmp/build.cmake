include(${TU_DIR}/../common/link.cmake)
# diff_engine and html_split come from textutils/diff and textutils/tagcut;
# the libraries go before the runtime on the link line.
zqv_program(tagcmp SOURCES ${TU_DIR}/tagcmp.cpp LIBS diff_engine html_split textutils_common)
zqv_script_test(test_tagcmp ${TU_DIR}/test_tagcmp.sh DEPENDS tagcmp wl)
