zqv_program(halt SOURCES ${WA_DIR}/halt_main.cpp ${WA_DIR}/halt.cpp WINDOWS)
zqv_test(test_halt_run SOURCES ${WA_DIR}/test_halt_run.cpp ${WA_DIR}/halt.cpp)
target_include_directories(test_halt_run PRIVATE ${WA_DIR})
zqv_script_test(test_halt ${WA_TESTS}/test_halt.sh DEPENDS halt guidrive frameprobe exitwith wl TIMEOUT 240)
