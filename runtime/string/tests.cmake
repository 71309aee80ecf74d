zqv_test(test_string SOURCES ${RT_GROUP_DIR}/test_string.cpp)
