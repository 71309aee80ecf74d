// The unit-test harness: checks count passes and failures, report failures
// with their place, and close with "N passed, N failed".  It writes through
// Win32 directly, so it works while the runtime's streams are under test.
#ifndef TESTS_CHECK_H
#define TESTS_CHECK_H

#include <stddef.h>

bool check_true(bool ok, const char *what, const char *file, int line);
bool check_int(long long got, long long want, const char *what, const char *file, int line);
bool check_str(const char *got, const char *want, const char *what, const char *file, int line);
bool check_mem(const void *got, size_t got_len, const void *want, size_t want_len,
               const char *what, const char *file, int line);
int check_summary(void);   // prints the closing line; 0 when nothing failed, else 1

#define CHECK(e) check_true((e), #e, __FILE__, __LINE__)
#define CHECK_EQ(got, want) check_int((long long)(got), (long long)(want), #got, __FILE__, __LINE__)
#define CHECK_STR(got, want) check_str((got), (want), #got, __FILE__, __LINE__)
#define CHECK_MEM(got, glen, want, wlen) check_mem((got), (glen), (want), (wlen), #got, __FILE__, __LINE__)

// Writes text to the test's standard output (no formatting).
void test_say(const char *s);
void test_say_int(long long v);

// Tells the test which case of a table is running, for failure messages.
void test_case(const char *name);

// A child process started with a literal command line, optional environment
// block (NUL-separated, double NUL at the end) and optional standard input.
// Its standard output and error are collected in files and returned here.
struct ChildResult {
    unsigned long exit_code;
    char *out;     // NUL-terminated, heap
    size_t out_len;
    char *err;
    size_t err_len;
};
bool run_child(const char *cmdline, const char *env_block, const char *input, size_t input_len,
               ChildResult *result);

// As run_child, but the child is created suspended and prepare runs with
// its PROCESS_INFORMATION before it is resumed (to write into the child's
// memory, or into a block that names it).
typedef void (*ChildPrepare)(void *process_information, void *context);
bool run_child_prepared(const char *cmdline, const char *env_block, const char *input,
                        size_t input_len, ChildPrepare prepare, void *context, ChildResult *result);

// Builds an environment block from a null-terminated list of entries, in
// a static buffer (NUL after each entry, one more at the end).
const char *test_env_block(const char *const *entries);

// True when text holds needle (the runtime's strstr may not exist yet).
bool test_contains(const char *text, const char *needle);

// "\"<full path of program>\" args more ..." in a static buffer (valid until
// the next call): the words that are given and not empty, one blank apart.
// A line too long for the buffer counts as a failed check.
const char *test_command(const char *program, const char *args, const char *more = nullptr,
                         const char *third = nullptr, const char *fourth = nullptr);
void child_result_free(ChildResult *result);

// Windows path of a built program ("Z:\...\bin\name.exe") in a static buffer:
// the first of the programs, tools and tests folders that holds it.
const char *test_program(const char *name);

// Sets NAME=value in the runtime's environ (a new vector; the old strings
// stay), or removes NAME when value is null: what getenv sees changes.
void test_set_env(const char *name, const char *value);
// Replaces environ by a list of its own holding up to three entries (null
// ones are left out), for tests of what the runtime reads from it.
void test_use_environ(const char *a, const char *b = nullptr, const char *c = nullptr);

// Writes and reads whole files through Win32.
bool test_write_file(const char *path, const void *data, size_t len);
char *test_read_file(const char *path, size_t *len);   // heap, NUL-terminated; null when missing

#endif
