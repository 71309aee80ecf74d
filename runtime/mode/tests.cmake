zqv_test(test_mode SOURCES ${RT_GROUP_DIR}/test_mode.cpp)
