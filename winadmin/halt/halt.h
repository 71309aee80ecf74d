// halt's records: the system calls it makes, which tests replace.
#ifndef HALT_H
#define HALT_H

// Win32 types spelled without windows.h.
struct HaltCalls {
    int (*set_privilege)(const char *privilege, int enable);   // the runtime's
    int(__stdcall *exit_windows)(unsigned flags, unsigned long reserved);
    int(__stdcall *message_box)(void *owner, const char *text, const char *caption, unsigned style);
    unsigned long(__stdcall *get_version)(void);
    unsigned long(__stdcall *last_error)(void);
};

extern HaltCalls halt_calls;

// Everything of halt but the process: the status it exits with.
int halt_run(int argc, char **argv);

#endif
