zqv_test(test_stat SOURCES ${RT_GROUP_DIR}/test_stat.cpp)
zqv_script_test(test_stat_win95 ${RT_GROUP_DIR}/test_stat_win95.sh DEPENDS test_stat wl)
