zqv_test(test_stat SOURCES ${RT_GROUP_DIR}/test_stat.cpp)
