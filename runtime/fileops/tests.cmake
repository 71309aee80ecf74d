zqv_test(test_fileops SOURCES ${RT_GROUP_DIR}/test_fileops.cpp)
