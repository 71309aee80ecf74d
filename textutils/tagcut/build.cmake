include(${TU_DIR}/../common/link.cmake)
# The splitter: linked into tagcut and tagcmp.
add_library(html_split STATIC ${TU_DIR}/html_split.cpp)
target_include_directories(html_split PUBLIC ${TU_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/common)
target_link_libraries(html_split PUBLIC textutils_common)

zqv_program(tagcut SOURCES ${TU_DIR}/tagcut.cpp LIBS html_split textutils_common)
zqv_script_test(test_tagcut ${TU_DIR}/test_tagcut.sh DEPENDS tagcut wl)
