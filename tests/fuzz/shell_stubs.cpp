// What the shell's front end reaches outside its pure modules, for the
// native fuzz build: the host seams, temporary files (all of them the null
// device), message texts and the streams, whose output is dropped.  The
// stream functions reach here under fuzz_ names (fuzz_target DEFINES), and so
// does errno.
#include "shell.h"
#include "host/host.h"
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <rt/message.h>

FILE stream_table[STREAM_MAX];
// The runtime's errno is a plain int; the host's is thread-local.
extern "C" int errno;
int errno;

void host_print_lock(void) {}
void host_print_unlock(void) {}
void host_set_error_mode(int critical_boxes) {}
void host_record_main_thread(void) {}
int host_on_main_thread(void) { return 1; }
void host_end_thread(void) { abort(); }
void refuse_top_exit(void) {}
void host_hangup_self(void) {}
// The parser never opens a local scope; targets with the variable store
// link its own.
__attribute__((weak)) void locals_restore(ExecContext *context) {}

char *temp_file_name(void)
{
    return save_string("fuzz-temp");
}

char *(*temp_name_source)(void) = temp_file_name;

int temp_file_create(char **name)
{
    *name = temp_file_name();
    return open("/dev/null", O_WRONLY);
}

void temp_file_remove(char *name)
{
    free(name);
}

const char *continuation_prompt(ExecContext *context)
{
    return nullptr;
}

// The fuzzed inputs are strings: no stream is ever read.
int read_input_line(FILE *stream, const char *prompt)
{
    return 1;
}

void tmout_cancel(void)
{
}

extern "C" const char *message_text(const char *tagged)
{
    const char *hash = strstr(tagged, "##");
    return hash ? hash + 2 : tagged;
}

extern "C" const char *message_text_r(const char *tagged, char *buffer, size_t size)
{
    return message_text(tagged);
}

// The host C library's strerror_r may be another one (returning its text).
extern "C" int strerror_r(int code, char *buffer, size_t size)
{
    snprintf(buffer, size, "error %d", code);
    return 0;
}

extern "C" int fflush(FILE *f) { return 0; }
extern "C" int fclose(FILE *f) { return 0; }
extern "C" void clearerr(FILE *f) {}
extern "C" int fputs(const char *s, FILE *f) { return 0; }
extern "C" int fputc(int c, FILE *f) { return c; }
extern "C" int vfprintf(FILE *f, const char *format, va_list args) { return 0; }
extern "C" int fprintf(FILE *f, const char *format, ...) { return 0; }

// The trap table without signals: the parser never runs a trap action, and
// the real module installs handlers through the runtime's signal calls.
TrapEntry trap_table[TRAP_COUNT];
volatile int pending_trap_count;
int traps_running;
int hangup_exit;

void traps_init(int at_start)
{
    for (int n = 0; n < TRAP_COUNT; n++) {
        free(trap_table[n].action);
        trap_table[n] = TrapEntry{ TRAP_DEFAULT, nullptr, 0, TRAP_NOT_PENDING };
    }
    trap_table[TRAP_EXIT].pending = TRAP_PENDING;
    pending_trap_count = 0;
}

int trap_set(int n, int state, const char *action)
{
    if (n < 0 || n >= TRAP_COUNT || trap_table[n].locked)
        return -1;
    char *copy = action ? save_string(action) : nullptr;
    free(trap_table[n].action);
    trap_table[n].state = (uint32_t)state;
    trap_table[n].action = copy;
    return 0;
}

void run_pending_traps(void) {}

void run_trap(int n)
{
    if (n >= 0 && n < TRAP_COUNT)
        trap_table[n].pending = TRAP_NOT_PENDING;
}

// No history file under the fuzzer: definitions keep no text.
long function_text_start(void) { return -1; }
long function_text_end(void) { return -1; }
char *function_text_load(long start, long end) { return nullptr; }
void history_keep_line(const char *line) {}
