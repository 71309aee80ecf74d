zqv_test(test_mode SOURCES ${RT_GROUP_DIR}/test_mode.cpp ${CMAKE_SOURCE_DIR}/runtime/message/test_standins.cpp)
