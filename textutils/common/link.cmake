# Included by every build.cmake of the text utilities.
include_guard(GLOBAL)
# Stand-ins for runtime functions still on other branches.  The library is
# linked after the runtime, so the runtime's own definitions are taken as
# soon as they exist.
file(GLOB TU_STANDIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/standin/*.cpp)
add_library(textutils_standins STATIC ${TU_STANDIN_SOURCES})

# zqv_textutils_link(target): the shared modules, then the stand-ins after
# the runtime.
function(zqv_textutils_link target)
  target_link_libraries(${target} PRIVATE textutils_common)
  target_link_libraries(${target} PRIVATE textutils_standins zrt zrt_procheap textutils_standins zrt gcc)
endfunction()

