zqv_test(test_stdio SOURCES ${RT_GROUP_DIR}/test_stdio.cpp)
