zqv_program(halt SOURCES ${WA_DIR}/halt.cpp WINDOWS)
zqv_script_test(test_halt ${WA_TESTS}/test_halt.sh DEPENDS halt msgboxread frameprobe exitwith wl TIMEOUT 240)
