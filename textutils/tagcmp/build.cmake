include(${TU_DIR}/../common/link.cmake)
zqv_program(tagcmp SOURCES ${TU_DIR}/tagcmp.cpp)
# diff_engine and html_split come from textutils/diff and textutils/tagcut.
target_link_libraries(tagcmp PRIVATE diff_engine html_split)
zqv_textutils_link(tagcmp)
zqv_script_test(test_tagcmp ${TU_DIR}/test_tagcmp.sh DEPENDS tagcmp wl)
