zqv_test(test_pattern SOURCES ${RT_GROUP_DIR}/test_pattern.cpp)
