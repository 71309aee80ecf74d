zqv_test(test_fd SOURCES ${RT_GROUP_DIR}/test_fd.cpp DEPENDS fdprobe)
