zqv_test(test_math SOURCES ${RT_GROUP_DIR}/test_math.cpp DEPENDS mathprobe)
