# Included by every build.cmake of the text utilities.
include_guard(GLOBAL)

# zqv_textutils_link(target): the shared modules of the text utilities.
function(zqv_textutils_link target)
  target_link_libraries(${target} PRIVATE textutils_common)
endfunction()
