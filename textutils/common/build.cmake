# Stand-ins for runtime functions still on other branches.  The library is
# linked after the runtime, so the runtime's own definitions are taken as
# soon as they exist.
file(GLOB TU_STANDIN_SOURCES CONFIGURE_DEPENDS ${TU_DIR}/standin/*.cpp)
add_library(textutils_standins STATIC ${TU_STANDIN_SOURCES})

# zqv_textutils_link(target): the shared modules, then the stand-ins after
# the runtime.
function(zqv_textutils_link target)
  target_link_libraries(${target} PRIVATE textutils_common)
  target_link_libraries(${target} PRIVATE textutils_standins zrt zrt_procheap textutils_standins zrt gcc)
endfunction()

zqv_test(test_textcommon SOURCES ${TU_DIR}/test_textcommon.cpp LIBS textutils_common)
zqv_textutils_link(test_textcommon)

zqv_program(test_zfiles SOURCES ${TU_DIR}/test_zfiles.cpp ${CMAKE_SOURCE_DIR}/tests/support/check.cpp)
target_include_directories(test_zfiles PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
zqv_textutils_link(test_zfiles)
zqv_script_test(test_zstream ${TU_DIR}/test_zstream.sh DEPENDS test_zfiles)
