zqv_test(test_message SOURCES ${RT_GROUP_DIR}/test_message.cpp)
