zqv_program(shareform SOURCES ${WA_DIR}/shareform.cpp ${WA_DIR}/share_forms.cpp)
zqv_test(test_shareform SOURCES ${WA_DIR}/test_shareform.cpp ${WA_DIR}/share_forms.cpp)
target_include_directories(test_shareform PRIVATE ${WA_DIR})
