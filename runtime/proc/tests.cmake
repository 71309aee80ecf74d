zqv_test(test_proc SOURCES ${RT_GROUP_DIR}/test_proc.cpp DEPENDS showargs)
