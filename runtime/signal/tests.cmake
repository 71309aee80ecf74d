zqv_test(test_signal SOURCES ${RT_GROUP_DIR}/test_signal.cpp DEPENDS exitwith)
zqv_script_test(test_ctrlc ${RT_GROUP_DIR}/test_ctrlc.sh DEPENDS test_signal wl)
zqv_script_test(test_killwin ${RT_GROUP_DIR}/test_killwin.sh DEPENDS test_signal wl TIMEOUT 180)
