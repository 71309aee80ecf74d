zqv_program(strerror SOURCES ${WA_DIR}/strerror.cpp)
