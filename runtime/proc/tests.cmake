zqv_test(test_proc SOURCES ${RT_GROUP_DIR}/test_proc.cpp DEPENDS showargs)
zqv_test(test_spawn SOURCES ${RT_GROUP_DIR}/test_spawn.cpp
         DEPENDS showargs exitwith rawcmd minish proctool)
