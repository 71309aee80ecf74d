zqv_test(test_report SOURCES ${RT_GROUP_DIR}/test_report.cpp ${CMAKE_SOURCE_DIR}/runtime/message/test_standins.cpp)
