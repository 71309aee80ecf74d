zqv_test(test_path SOURCES ${RT_GROUP_DIR}/test_path.cpp)
zqv_script_test(test_path_win95 ${RT_GROUP_DIR}/test_path_win95.sh DEPENDS test_path wl)
