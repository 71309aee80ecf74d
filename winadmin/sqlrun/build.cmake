zqv_program(sqlrun SOURCES ${WA_DIR}/sqlrun.cpp ${WA_DIR}/odbc_bind.cpp ${WA_DIR}/results.cpp
            ${WA_DIR}/statements.cpp)
zqv_script_test(test_sqlrun ${WA_TESTS}/test_sqlrun.sh DEPENDS sqlrun wl)
zqv_test(test_sqlrun_results SOURCES ${WA_DIR}/test_results.cpp ${WA_DIR}/results.cpp ${WA_DIR}/odbc_bind.cpp)
target_include_directories(test_sqlrun_results PRIVATE ${WA_DIR})
