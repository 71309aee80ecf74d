zqv_test(test_users SOURCES ${RT_GROUP_DIR}/test_users.cpp)
