zqv_test(test_getopt SOURCES ${RT_GROUP_DIR}/test_getopt.cpp ${CMAKE_SOURCE_DIR}/runtime/message/test_standins.cpp)
