zqv_test(test_message SOURCES ${RT_GROUP_DIR}/test_message.cpp)
zqv_script_test(test_catalogue_file ${RT_GROUP_DIR}/test_catalogue_file.sh DEPENDS test_message wl)
