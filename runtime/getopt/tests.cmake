zqv_test(test_getopt SOURCES ${RT_GROUP_DIR}/test_getopt.cpp)
