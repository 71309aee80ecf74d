zqv_test(test_terminal SOURCES ${RT_GROUP_DIR}/test_terminal.cpp)
