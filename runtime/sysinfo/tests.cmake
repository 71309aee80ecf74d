zqv_test(test_sysinfo SOURCES ${RT_GROUP_DIR}/test_sysinfo.cpp DEPENDS showuname)
