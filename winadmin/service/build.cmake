zqv_program(service SOURCES ${WA_DIR}/service.cpp ${WA_DIR}/service_names.cpp LIBS winadmin_netapi)
zqv_script_test(test_service ${WA_TESTS}/test_service.sh DEPENDS service testservice wl TIMEOUT 240)
