zqv_test(test_startup SOURCES ${RT_GROUP_DIR}/test_startup.cpp DEPENDS showargs showenv exitwith premainhook)
