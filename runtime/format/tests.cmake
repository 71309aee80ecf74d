zqv_test(test_format SOURCES ${RT_GROUP_DIR}/test_format.cpp)
zqv_test(test_format_float SOURCES ${RT_GROUP_DIR}/test_format.cpp FLOAT_FORMAT)
target_compile_definitions(test_format_float PRIVATE TEST_FLOATS)
