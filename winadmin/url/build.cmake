zqv_program(url SOURCES ${WA_DIR}/url.cpp)
