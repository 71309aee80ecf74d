zqv_program(desktop SOURCES ${WA_DIR}/desktop.cpp)
zqv_program(stationq SOURCES ${WA_DIR}/stationq.cpp)
zqv_script_test(test_desktop ${WA_TESTS}/test_desktop.sh DEPENDS desktop stationq ranmark wl TIMEOUT 240)
