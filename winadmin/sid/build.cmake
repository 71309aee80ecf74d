zqv_program(sid SOURCES ${WA_DIR}/sid.cpp ${WA_DIR}/sid_text.cpp)
zqv_test(test_sid SOURCES ${WA_DIR}/test_sid.cpp ${WA_DIR}/sid_text.cpp)
target_include_directories(test_sid PRIVATE ${WA_DIR})
zqv_script_test(test_queries ${WA_TESTS}/test_queries.sh DEPENDS sid sysplace strerror url shareform wl)
