# The dialog cases need a dialog template among the test's resources.
enable_language(RC)
zqv_test(test_frame SOURCES ${RT_GROUP_DIR}/test_frame.cpp ${RT_GROUP_DIR}/test_frame.rc)
zqv_script_test(test_frame_windows ${RT_GROUP_DIR}/test_frame_windows.sh DEPENDS test_frame wl TIMEOUT 180)
