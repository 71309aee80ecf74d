include(${TU_DIR}/../common/link.cmake)
# The engine: linked into diff and tagcmp.
add_library(diff_engine STATIC ${TU_DIR}/diff1.cpp ${TU_DIR}/diffh.cpp ${TU_DIR}/diff_output.cpp)
target_include_directories(diff_engine PUBLIC ${TU_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/common)
target_link_libraries(diff_engine PUBLIC textutils_common)

# One program under four names: the name chooses the variant.
foreach(name diff bdiff diffh dircmp)
  # The libraries go before the runtime on the link line.
  zqv_program(${name} SOURCES ${TU_DIR}/diff.cpp LIBS diff_engine textutils_common)
endforeach()
zqv_script_test(test_diff ${TU_DIR}/test_diff.sh DEPENDS diff bdiff diffh dircmp diff_lowmem wl)
# A test build whose heap refuses requests above $ZQV_HEAP_LIMIT bytes.
zqv_program(diff_lowmem SOURCES ${TU_DIR}/diff.cpp ${CMAKE_SOURCE_DIR}/tests/support/heap_limit.cpp
            FOLDER tests LIBS diff_engine textutils_common)
set_target_properties(diff_lowmem PROPERTIES OUTPUT_NAME diff
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/lowmem)
