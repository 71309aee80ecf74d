include(${TU_DIR}/../common/link.cmake)
zqv_program(cksum SOURCES ${TU_DIR}/cksum.cpp)
zqv_textutils_link(cksum)
zqv_script_test(test_cksum ${TU_DIR}/test_cksum.sh DEPENDS cksum)
