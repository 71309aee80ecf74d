zqv_test(test_fd SOURCES ${RT_GROUP_DIR}/test_fd.cpp DEPENDS fdprobe)
zqv_script_test(test_console ${RT_GROUP_DIR}/test_console.sh DEPENDS fdprobe TIMEOUT 120)
