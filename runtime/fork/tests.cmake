zqv_test(test_fork SHELL_HEAP SOURCES ${RT_GROUP_DIR}/test_fork.cpp DEPENDS exitwith TIMEOUT 120)
zqv_test(test_fork_procheap SOURCES ${RT_GROUP_DIR}/test_fork_procheap.cpp)
