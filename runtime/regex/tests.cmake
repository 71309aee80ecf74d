zqv_test(test_regex SOURCES ${RT_GROUP_DIR}/test_regex.cpp)
