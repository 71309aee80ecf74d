zqv_test(test_fileops SOURCES ${RT_GROUP_DIR}/test_fileops.cpp DEPENDS renameto)
# A directory the test user cannot open (no read permission on the Unix
# side): utime on it must fail instead of reporting success.
file(MAKE_DIRECTORY ${ZQV_TEST_TMP}/test_fileops/locked)
file(CHMOD ${ZQV_TEST_TMP}/test_fileops/locked PERMISSIONS OWNER_WRITE OWNER_EXECUTE)
