zqv_test(test_report SOURCES ${RT_GROUP_DIR}/test_report.cpp DEPENDS fatalhook)
