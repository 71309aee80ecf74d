zqv_test(test_win32 SOURCES ${RT_GROUP_DIR}/test_win32.cpp)
zqv_script_test(test_win32_reg ${RT_GROUP_DIR}/test_win32_reg.sh DEPENDS test_win32 wl)
zqv_script_test(test_imports ${RT_GROUP_DIR}/test_imports.sh
                DEPENDS asciify deasciify cksum uncompress zcat diff bdiff diffh dircmp tagcut tagcmp
                        exitwith wl)
