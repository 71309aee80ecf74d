zqv_test(test_dir SOURCES ${RT_GROUP_DIR}/test_dir.cpp DEPENDS showargs)
# A symbolic link to an ancestor, made from the Unix side (Wine shows it to
# the program as the link's target directory or as a reparse point).
file(MAKE_DIRECTORY ${ZQV_TEST_TMP}/test_dir/loop)
file(CREATE_LINK . ${ZQV_TEST_TMP}/test_dir/loop/up SYMBOLIC)
# Directories the test user cannot list (Wine reports access denied).
foreach(shut shut outer/shut)
  file(MAKE_DIRECTORY ${ZQV_TEST_TMP}/test_dir/${shut})
  file(CHMOD ${ZQV_TEST_TMP}/test_dir/${shut} PERMISSIONS OWNER_WRITE OWNER_EXECUTE)
endforeach()
