zqv_test(test_startup SOURCES ${RT_GROUP_DIR}/test_startup.cpp DEPENDS showargs showenv exitwith premainhook)
zqv_script_test(test_oem_names ${RT_GROUP_DIR}/test_oem_names.sh DEPENDS cksum uncompress wl)
