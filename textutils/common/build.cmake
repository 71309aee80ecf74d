include(${TU_DIR}/../common/link.cmake)

zqv_test(test_textcommon SOURCES ${TU_DIR}/test_textcommon.cpp LIBS textutils_common)
zqv_textutils_link(test_textcommon)

zqv_program(test_zfiles SOURCES ${TU_DIR}/test_zfiles.cpp ${CMAKE_SOURCE_DIR}/tests/support/check.cpp
            FOLDER tests)
target_include_directories(test_zfiles PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
zqv_textutils_link(test_zfiles)
zqv_script_test(test_zstream ${TU_DIR}/test_zstream.sh DEPENDS test_zfiles TIMEOUT 900)
