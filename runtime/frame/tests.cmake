zqv_test(test_frame SOURCES ${RT_GROUP_DIR}/test_frame.cpp)
zqv_script_test(test_frame_windows ${RT_GROUP_DIR}/test_frame_windows.sh DEPENDS test_frame wl TIMEOUT 180)
