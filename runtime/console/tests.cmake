zqv_test(test_terminal SOURCES ${RT_GROUP_DIR}/test_terminal.cpp)
# Run inside tmux by test_terminal_tmux.sh, not by CTest directly.
zqv_program(test_terminal_console SOURCES ${RT_GROUP_DIR}/test_terminal_console.cpp
            ${CMAKE_SOURCE_DIR}/tests/support/check.cpp FOLDER tests)
target_include_directories(test_terminal_console PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
zqv_script_test(test_terminal_tmux ${RT_GROUP_DIR}/test_terminal_tmux.sh
                DEPENDS test_terminal_console keyecho TIMEOUT 240)
