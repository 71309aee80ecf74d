# Every function the public headers declare is defined in the runtime.  The
# check compiles and links at test time, with the tools and flags that the
# programs are built with, written here for the script.
list(JOIN ZQV_COMMON_FLAGS " " declared_common_flags)
list(JOIN ZQV_CXX_FLAGS " " declared_cxx_flags)
list(JOIN ZQV_LINK_FLAGS " " declared_link_flags)
list(JOIN ZQV_WIN32_LIBS " " declared_win32_libs)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/declared-link.env CONTENT
"cc='${CMAKE_C_COMPILER}'
cxx='${CMAKE_CXX_COMPILER}'
common_flags='${declared_common_flags}'
cxx_flags='${declared_cxx_flags}'
link_flags='${declared_link_flags}'
win32_libs='${declared_win32_libs}'
runtime_lib='$<TARGET_FILE:zrt>'
shell_heap_lib='$<TARGET_FILE:zrt_shellheap>'
format_lib='$<TARGET_FILE:zrt_format_float>'
")
zqv_script_test(test_declared ${RT_GROUP_DIR}/test_declared.sh)
