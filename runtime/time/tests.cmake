zqv_test(test_time SOURCES ${RT_GROUP_DIR}/test_time.cpp)
