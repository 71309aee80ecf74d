// vi mode's own state beside the editor's.
#ifndef SHELL_EDIT_VI_H
#define SHELL_EDIT_VI_H

enum : int {
    VI_REPEAT = 0x8000,        // operator flag: the . command repeats it
    VI_INPUT_UNLIMITED = 0x7FFFFFFF,
};

// Replace states of input mode.
enum : int { VI_INSERT = 0, VI_REPLACE = 1, VI_REPLACE_AT_END = 2 };

struct ViState {
    int replace;
    long input_count;
    char *input_start;     // null for the first input mode of a line
    int last_command;
    long last_count;
    int last_motion;
    int last_find_command;
    int last_find_char;
    int last_replace;
};
extern ViState vi;

long vi_read_count(int *key, long first_digit);
long vi_clamp(long long n);

#endif
