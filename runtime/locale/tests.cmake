zqv_test(test_locale SOURCES ${RT_GROUP_DIR}/test_locale.cpp)
