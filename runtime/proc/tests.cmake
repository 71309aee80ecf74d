zqv_test(test_proc SOURCES ${RT_GROUP_DIR}/test_proc.cpp DEPENDS showargs)
zqv_test(test_spawn SOURCES ${RT_GROUP_DIR}/test_spawn.cpp
         DEPENDS showargs exitwith rawcmd minish proctool)
zqv_script_test(test_assoc ${RT_GROUP_DIR}/test_assoc.sh DEPENDS proctool showargs wl)
zqv_script_test(test_spawn_win95 ${RT_GROUP_DIR}/test_spawn_win95.sh DEPENDS test_spawn rawcmd wl)
