zqv_test(test_format SOURCES ${RT_GROUP_DIR}/test_format.cpp)
zqv_test(test_format_float SOURCES ${RT_GROUP_DIR}/test_format.cpp FLOAT_FORMAT)
target_compile_definitions(test_format_float PRIVATE TEST_FLOATS)
# The benchmark program of bench/printf.sh (not a test).
zqv_program(printf_bench SOURCES ${CMAKE_SOURCE_DIR}/bench/printf_bench.c FLOAT_FORMAT FOLDER tools)
zqv_script_test(test_native_format ${RT_GROUP_DIR}/test_native_format.sh)
