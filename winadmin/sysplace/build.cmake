zqv_program(sysplace SOURCES ${WA_DIR}/sysplace.cpp)
