// The seams between the shell's pure modules and the Win32 host layer:
// plain declarations, no Windows headers, so that the scanner, lexer,
// parser and diagnostics also build natively (the fuzz build fills these).
#ifndef SHELL_HOST_H
#define SHELL_HOST_H

// Serialises the error printer: dialog and toolbar threads print too.  The
// holder may take it again.
void host_print_lock(void);
void host_print_unlock(void);

// The thread that runs the shell: recorded at start-up, and again in a
// forked child, whose main thread is another one.  Until the record every
// thread counts as the main one.
void host_record_main_thread(void);
int host_on_main_thread(void);

// Ends the calling thread, which is not the main one, releasing the
// printer if it holds it: an unwind there cannot jump into the main
// thread's stack.
[[noreturn]] void host_end_thread(void);

// The process's system error mode: with critical_boxes the system shows its
// critical-error boxes, otherwise critical errors fail and faults show none.
void host_set_error_mode(int critical_boxes);

// A shell with no parent process becomes interactive instead of ending;
// nothing until the interactive shell exists.
void refuse_top_exit(void);

// Sets SIGHUP back to its default and raises it on the shell itself.
void host_hangup_self(void);

#endif
