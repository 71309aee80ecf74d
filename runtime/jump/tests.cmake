zqv_test(test_jump SOURCES ${RT_GROUP_DIR}/test_jump.cpp)
