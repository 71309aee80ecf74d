// The history's host rows before the shell fills them: plain streams and
// renames, and nothing else.
#include <stdio.h>
#include "history.h"

HistoryHost history_host = {
    nullptr,   // variable
    nullptr,   // option
    nullptr,   // report
    fopen,     // open_stream
    rename,    // rename_file
    nullptr,   // interrupted
    nullptr,   // top_writes_history
    nullptr,   // temp_file_owned
    nullptr,   // run_editor
    nullptr,   // run_commands
    nullptr,   // root_path
    nullptr,   // temp_name
    nullptr,   // input_writes_history
    nullptr,   // set_input_writes_history
    nullptr,   // echo_text
};
