include(${TU_DIR}/../common/link.cmake)
# zcat is the same program: its name makes it write to standard output.
foreach(prog uncompress zcat)
  zqv_program(${prog} SOURCES ${TU_DIR}/uncompress.cpp)
  zqv_textutils_link(${prog})
endforeach()
zqv_script_test(test_uncompress ${TU_DIR}/test_uncompress.sh DEPENDS uncompress zcat)
