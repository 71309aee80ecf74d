zqv_test(test_heap SHELL_HEAP SOURCES ${RT_GROUP_DIR}/test_heap.cpp)
zqv_test(test_procheap SOURCES ${RT_GROUP_DIR}/test_procheap.cpp)
