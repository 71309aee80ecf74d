// The shell's core: the work buffer and its support routines, the error
// printer and its prefixes, execution contexts with jumps and unwinding,
// and the options table.  Scenarios that end the process or write standard
// error run in a child: this program started again with "child NAME".
#include "check.h"
#include "shell.h"
#include "host/host.h"
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <windows.h>

// ------------------------------------------------------------ work buffer

static void test_workbuf_growth(void)
{
    test_case("append past the capacity");
    workbuf_reset();
    CHECK_EQ(work_buffer.capacity, 2048);
    char *big = (char *)malloc(3001);
    memset(big, 'x', 3000);
    big[3000] = 0;
    workbuf_set("abc");
    workbuf_append(big);
    CHECK_EQ(work_buffer.length, 3003);
    CHECK_EQ(work_buffer.capacity, 3003);
    CHECK_EQ(work_buffer.data[3003], 0);
    free(big);

    test_case("a shrink clamps the length");
    workbuf_grow(10);
    CHECK_EQ(work_buffer.length, 10);
    CHECK_EQ(work_buffer.data[10], 0);
    CHECK_EQ(strlen(work_buffer.data), 10);
    workbuf_reset();
    CHECK_EQ(work_buffer.capacity, 2048);
    CHECK_STR(work_buffer.data, "abcxxxxxxx");
}

static void test_workbuf_edits(void)
{
    test_case("find, anchored and not");
    workbuf_set("xab");
    CHECK(!workbuf_find("ab", true));
    CHECK(workbuf_find("ab", false));
    CHECK(workbuf_find("xa", true));

    test_case("replace the first occurrence only");
    workbuf_set("one two one");
    CHECK(workbuf_replace("one", "three") != nullptr);
    CHECK_STR(work_buffer.data, "three two one");
    CHECK(workbuf_replace("four", "five") == nullptr);
    CHECK_STR(work_buffer.data, "three two one");

    test_case("delete and insert");
    workbuf_set("abcdef");
    workbuf_delete(1, 2);
    CHECK_STR(work_buffer.data, "adef");
    workbuf_insert(1, 3, "XYZ");
    CHECK_STR(work_buffer.data, "aXYZdef");
    workbuf_insert(0, 2, nullptr);
    CHECK_EQ(work_buffer.length, 9);
    CHECK_EQ(work_buffer.data[9], 0);
    workbuf_delete(5, 100);
    CHECK_STR(work_buffer.data + 2, "aXY");
}

static void test_workbuf_saves(void)
{
    test_case("nested saves each get their own text back");
    workbuf_set("outer");
    workbuf_save();
    workbuf_set("trap");
    workbuf_save();          // a trap action interrupting the first user
    workbuf_set("inner");
    CHECK_EQ(workbuf_save_depth(), 2);
    workbuf_restore();
    CHECK_STR(work_buffer.data, "trap");
    workbuf_restore();
    CHECK_STR(work_buffer.data, "outer");
    CHECK_EQ(workbuf_save_depth(), 0);
    workbuf_restore();       // nothing saved: the content stays
    CHECK_STR(work_buffer.data, "outer");

    test_case("a return to main restores the oldest save and frees the rest");
    workbuf_set("first");
    workbuf_save();
    workbuf_set("second");
    workbuf_save();
    workbuf_set("third");
    workbuf_restore_to(0);
    CHECK_STR(work_buffer.data, "first");
    CHECK(work_buffer.saved == nullptr);
}

struct JoinCase {
    const char *directory, *name, *want;
};

static void test_support(void)
{
    static const JoinCase joins[] = {
        { "", "x", "x" }, { "/", "x", "/x" }, { "c:\\", "x", "c:\\x" }, { "a", "b", "a/b" },
        { "a/b/", "c", "a/b/c" }, { "c:", "x", "c:/x" },
    };
    for (const JoinCase &c : joins) {
        test_case(c.want);
        CHECK_STR(workbuf_path_join(c.directory, c.name), c.want);
        CHECK(work_buffer.capacity >= work_buffer.length + 4);
    }
    test_case("a join extends a path already in the buffer");
    workbuf_set("dir");
    CHECK_STR(workbuf_path_join(work_buffer.data, "file"), "dir/file");

    test_case("quoting for re-input");
    CHECK_STR(quote_for_reinput("a$b"), "\"a\\$b\"");
    CHECK_EQ(strlen(work_buffer.data), 6);
    CHECK_STR(quote_for_reinput(""), "\"\"");
    CHECK_STR(quote_for_reinput("\"\\`x"), "\"\\\"\\\\\\`x\"");

    test_case("seconds");
    char out[64];
    CHECK_STR(format_seconds(6150, out, 0), "1m 1.50s");
    CHECK_STR(format_seconds(6150, out, 1), "61.50");
    CHECK_STR(format_seconds(5, out, 0), "0m 0.05s");

    test_case("save_string");
    CHECK(save_string(nullptr) == nullptr);
    char *s = save_string("copy");
    CHECK_STR(s, "copy");
    free(s);

    test_case("the current directory");
    char *cwd = workbuf_getcwd();
    CHECK(cwd != nullptr);
    CHECK_EQ(work_buffer.length, strlen(work_buffer.data));
}

static void test_fd_move_high(void)
{
    test_case("a descriptor moves to 10 or above");
    int fd = open("movehigh.txt", O_CREAT | O_RDWR | O_TRUNC, 0644);
    CHECK(fd >= 0 && fd < 10);
    int high = fd_move_high(fd);
    CHECK(high >= 10);
    CHECK(fcntl(fd, F_GETFD) < 0);      // the low one is closed
    CHECK_EQ(write(high, "x", 1), 1);
    close(high);
    unlink("movehigh.txt");
}

// A name source whose first name someone else has already taken.
static int names_given;
static char *clashing_names(void)
{
    return save_string(names_given++ == 0 ? "taken.tmp" : "fresh.tmp");
}

static void test_temp_files(void)
{
    test_case("temporary files are created exclusively");
    CHECK(test_write_file("taken.tmp", "theirs", 6));
    temp_name_source = clashing_names;
    char *name;
    int fd = temp_file_create(&name);
    temp_name_source = temp_file_name;
    CHECK(fd >= 0);
    CHECK_STR(name, "fresh.tmp");
    size_t len;
    char *theirs = test_read_file("taken.tmp", &len);
    CHECK_STR(theirs, "theirs");
    free(theirs);
    close(fd);
    temp_file_remove(name);
    CHECK(test_read_file("fresh.tmp", &len) == nullptr);
    unlink("taken.tmp");

    test_case("real names differ");
    char *a, *b;
    int fa = temp_file_create(&a), fb = temp_file_create(&b);
    CHECK(fa >= 0 && fb >= 0);
    CHECK(a && b && strcmp(a, b) != 0);
    close(fa);
    close(fb);
    temp_file_remove(a);
    temp_file_remove(b);
}

// ------------------------------------------------------------ contexts

static void test_jump_contexts(void)
{
    test_case("a fatal error resumes the owner of a jump context");
    ExecContext outer, jump;
    context_push(&outer, CTX_INPUT);
    context_push(&jump, CTX_JUMP);
    exit_status = 0;
    int before = error_count;
    if (setjmp(jump.view.jump) == 0) {
        fatal_error("1234##deliberate");
        CHECK(false);
    }
    CHECK(current_context == &outer);
    CHECK_EQ(exit_status, 1);
    CHECK_EQ(error_count, before + 1);
    control_state = CONTROL_NONE;

    test_case("an owner that finishes normally only unlinks");
    context_push(&jump, CTX_JUMP);
    if (setjmp(jump.view.jump) == 0) {
        jump.flags = 0;
        context_pop(&jump);
    } else {
        CHECK(false);
    }
    CHECK(current_context == &outer);

    test_case("error_unwind ends only the command in a local scope");
    ExecContext command;
    context_push(&command, CTX_LOCALS | CTX_OPTIONS);
    before = error_count;
    exit_status = 0;
    error_unwind("1235##only this command");
    CHECK_EQ(error_count, before + 1);
    CHECK_EQ(exit_status, 0);
    context_pop(&command);
    context_pop(&outer);
    CHECK(current_context == nullptr);
}

static void test_option_contexts(void)
{
    traps_init(1);
    test_case("with korn on a function's options and traps are its own");
    option_set(option_by_name("korn"), 1);
    trap_set(TRAP_EXIT, TRAP_ACTION, "echo caller");
    ExecContext fn;
    context_push(&fn, CTX_OPTIONS | CTX_LOCALS);
    option_set(option_by_letter('x'), 1);
    trap_set(TRAP_EXIT, TRAP_ACTION, "echo function");
    trap_set(TRAP_ERR, TRAP_ACTION, "echo err");
    context_pop(&fn);
    CHECK_EQ(option_flags[OPT_XTRACE], 0);
    CHECK_STR(trap_table[TRAP_EXIT].action, "echo caller");
    CHECK(trap_table[TRAP_ERR].action == nullptr);
    CHECK_EQ(trap_table[TRAP_ERR].state, TRAP_DEFAULT);
    CHECK_EQ(trap_table[0].state, TRAP_DEFAULT);
    CHECK(trap_table[0].action == nullptr);

    test_case("with korn off they stay set");
    option_set(option_by_name("korn"), 0);
    context_push(&fn, CTX_OPTIONS | CTX_LOCALS);
    option_set(option_by_letter('x'), 1);
    trap_set(TRAP_EXIT, TRAP_ACTION, "echo function");
    context_pop(&fn);
    CHECK_EQ(option_flags[OPT_XTRACE], 1);
    CHECK_STR(trap_table[TRAP_EXIT].action, "echo function");
    option_set(option_by_letter('x'), 0);
    traps_init(1);
}

// ------------------------------------------------------------ options

static void test_options(void)
{
    test_case("lookup by letter and name");
    CHECK(option_by_letter('e') == &option_flags[OPT_ERREXIT]);
    CHECK(option_by_letter('t') == &option_flags[OPT_ONECMD]);
    CHECK(option_by_letter('X') == &option_flags[OPT_CRITERROR]);
    for (char c : "GEcz")
        CHECK(option_by_letter(c) == nullptr);
    CHECK(option_by_name("noclobber") == &option_flags[OPT_NOCLOBBER]);
    CHECK(option_by_name("Noclobber") == nullptr);
    CHECK(option_by_name("nosuch") == nullptr);
    CHECK(option_by_name("") == nullptr);

    test_case("one editing mode at most");
    option_set(option_by_name("emacs"), 1);
    option_set(option_by_name("vi"), 1);
    CHECK_EQ(option_flags[OPT_VI], 1);
    CHECK_EQ(option_flags[OPT_EMACS], 0);
    option_set(option_by_name("gmacs"), 1);
    CHECK_EQ(option_flags[OPT_VI] + option_flags[OPT_EMACS], 0);
    option_set(option_by_name("gmacs"), 0);
    CHECK_EQ(option_flags[OPT_VI] + option_flags[OPT_EMACS] + option_flags[OPT_GMACS], 0);

    test_case("notify installs the child trap and takes it back");
    option_set(option_by_name("notify"), 1);
    CHECK_EQ(trap_table[SIGNAL_CHILD].state, TRAP_ACTION);
    CHECK_STR(trap_table[SIGNAL_CHILD].action, "jobs -n");
    option_set(option_by_letter('b'), 0);
    CHECK_EQ(trap_table[SIGNAL_CHILD].state, TRAP_DEFAULT);
    CHECK(trap_table[SIGNAL_CHILD].action == nullptr);

    test_case("criterror sets the error mode at once");
    option_set(option_by_letter('X'), 1);
    UINT on = SetErrorMode(0);
    option_set(option_by_letter('X'), 0);
    UINT off = SetErrorMode(0);
    SetErrorMode(off);
    CHECK_EQ(on, 0);
    CHECK_EQ(off, SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);

    test_case("$- in table order");
    char letters[OPTION_COUNT + 1];
    option_set(option_by_letter('m'), 1);
    option_set(option_by_letter('h'), 1);
    option_set(option_by_letter('i'), 1);
    CHECK_STR(option_letters(letters), "imh");
    option_set(option_by_letter('t'), 1);
    CHECK_STR(option_letters(letters), "imht");
    memset(option_flags, 0, OPTION_COUNT);
    CHECK_STR(option_letters(letters), "");
}

// ------------------------------------------------------------ children

static int child_prefix(void)
{
    ExecContext script, function;
    context_push(&script, CTX_INPUT);
    script.name = "s";
    script.line = 10;
    context_push(&function, CTX_LOCALS | CTX_OPTIONS);
    function.name = "f";
    function.line = 3;
    shell_error("1001##in a function %d", 42);
    function.line = 0;
    shell_error("1002##line zero");
    errno = ENOENT;
    shell_error("1003##!cannot open \"%s\"", "x");
    CHECK_EQ(errno, ENOENT);
    return 0;
}

static int child_fatal(bool close_stderr)
{
    context_push(&top_context, CTX_INPUT | CTX_PROCESS);
    if (close_stderr)
        close(2);
    fatal_error("1004##the end");
}

static int child_no_memory(void)
{
    context_push(&top_context, CTX_INPUT | CTX_PROCESS);
    errno = ENOMEM;
    check_alloc(nullptr);
    return 99;
}

// Two threads print at once: every line must come out whole.
// Each message is written in pieces: the prefix, the text, the error text
// and the newline.
enum { THREAD_MESSAGES = 1000 };

static DWORD WINAPI print_b(void *)
{
    for (int i = 0; i < THREAD_MESSAGES; i++) {
        errno = ENOENT;
        shell_error("1005##!%s", "bbbbbbbbbbbbbbbbbbbb");
    }
    return 0;
}

// The main thread changes its chain between its messages, as a running
// script does, while the other thread prints.
static int child_threads(void)
{
    host_record_main_thread();
    ExecContext named;
    context_push(&named, CTX_INPUT);
    named.name = "s";
    named.line = 7;
    HANDLE t = CreateThread(nullptr, 0, print_b, nullptr, 0, nullptr);
    for (int i = 0; i < THREAD_MESSAGES; i++) {
        ExecContext inner;
        context_push(&inner, CTX_INPUT);
        inner.name = "f";
        inner.line = (uint32_t)i;
        context_pop(&inner);
        errno = ENOENT;
        shell_error("1005##!%s", "aaaaaaaaaaaaaaaaaaaa");
    }
    WaitForSingleObject(t, INFINITE);
    return 0;
}

// A special built-in that waits while another thread reports: a plain
// message, one that would unwind a command, and a fatal one.
static DWORD WINAPI report_from_thread(void *)
{
    shell_error("1006##plain from the other thread");
    error_unwind("1007##unwinding from the other thread");
    fatal_error("1008##fatal on the other thread");
}

static int other_thread_builtin(int, char **)
{
    HANDLE t = CreateThread(nullptr, 0, report_from_thread, nullptr, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    DWORD code = 99;
    GetExitCodeThread(t, &code);
    CloseHandle(t);
    printf("the thread ended with %lu\n", (unsigned long)code);
    return 0;
}

static int child_other_thread(void)
{
    host_record_main_thread();
    traps_init(1);
    jobs_init();
    register_builtins();
    executor_init();
    variables_init(nullptr);
    name_insert("otherthread", NAME_SPECIAL)->value = (void *)other_thread_builtin;
    context_push(&top_context, CTX_INPUT | CTX_PROCESS);
    int status = run_string("f() {\n otherthread\n echo \"f goes on $?\"\n}\nf\n"
                            "echo script goes on\nexit 5\n", "s");
    return 90 + status;
}

// The main thread's own lines on standard error (-x traces of words,
// assignments and redirections, print -u2, echo >&2) while another thread
// prints through the printer until the script ends.  With "solo" no
// thread runs: its output is what the main thread's lines must be.
static const char trace_script[] =
    "set -x\n"
    "i=0\n"
    "while [ $i -lt 150 ]; do\n"
    "  v=value$i w=$i : traced words $i >/dev/null\n"
    "  print -u2 \"print line $i\"\n"
    "  echo \"echo line $i\" >&2\n"
    "  i=$((i+1))\n"
    "done\n";

static volatile LONG trace_script_done;

// Paced so that its messages fall all through the script, and bounded.
static DWORD WINAPI print_until_done(void *)
{
    DWORD printed = 0;
    while (!trace_script_done && printed < 20000) {
        errno = ENOENT;
        shell_error("1005##!%s", "bbbbbbbbbbbbbbbbbbbb");
        if (++printed % 10 == 0)
            Sleep(1);
    }
    return printed;
}

static int child_trace_lines(bool with_thread)
{
    host_record_main_thread();
    traps_init(1);
    jobs_init();
    register_builtins();
    executor_init();
    variables_init(nullptr);
    context_push(&top_context, CTX_INPUT | CTX_PROCESS);
    HANDLE t = with_thread ? CreateThread(nullptr, 0, print_until_done, nullptr, 0, nullptr)
                           : nullptr;
    int status = run_string(trace_script, "s");
    InterlockedExchange(&trace_script_done, 1);
    DWORD printed = 0;
    if (t) {
        WaitForSingleObject(t, INFINITE);
        GetExitCodeThread(t, &printed);
        CloseHandle(t);
    }
    printf("%lu\n", (unsigned long)printed);
    return status;
}

// A trace line left open (its command unwound by an interrupt) and the
// shell ends: the line still comes out.
static int child_trace_exit(void)
{
    trace_add("+ %s", "a=1 ");
    shell_exit(3);
}

static int child_list_options(void)
{
    option_set(option_by_name("vi"), 1);
    option_set(option_by_letter('x'), 1);
    option_by_name(nullptr);
    return 0;
}

// ------------------------------------------------------------ TMOUT

static int timeouts_set[8];
static int timeout_calls;

static int record_timeout(int seconds)
{
    if (timeout_calls < 8)
        timeouts_set[timeout_calls] = seconds;
    timeout_calls++;
    return 0;
}

static void set_tmout(const char *text)
{
    Variable *v = var_lookup("TMOUT", 0);
    if (text)
        var_set_text(v, 0, text);
    else
        var_unset(v);
}

// The first time-out warns and leaves 60 seconds; the second, with no line
// read between, ends the shell with the alarm's status.
static int child_second_timeout(void)
{
    variables_init(nullptr);
    read_timeout_seam = record_timeout;
    interactive_top = 1;
    set_tmout("5");
    tmout_arm();
    if (!tmout_rule(142))
        return 97;
    tmout_arm();
    tmout_rule(142);
    return 96;
}

static void test_tmout(void)
{
    variables_init(nullptr);
    read_timeout_seam = record_timeout;

    test_case("TMOUT unset or 0 arms nothing and a 142 is an ordinary exit");
    set_tmout(nullptr);
    tmout_arm();
    set_tmout("0");
    tmout_arm();
    CHECK_EQ(timeout_calls, 0);
    CHECK(!tmout_rule(142));
    tmout_cancel();
    CHECK_EQ(timeout_calls, 0);

    test_case("TMOUT arms the read and a read line cancels it");
    set_tmout("5");
    tmout_arm();
    tmout_cancel();
    tmout_cancel();
    CHECK_EQ(timeout_calls, 2);
    CHECK_EQ(timeouts_set[0], 5);
    CHECK_EQ(timeouts_set[1], 0);

    test_case("only the alarm's status counts as a time-out");
    CHECK(!tmout_rule(1));
    CHECK(!tmout_rule(130));
    CHECK_EQ(tmout_warned, 0);

    test_case("the first time-out warns and the next wait is 60 seconds");
    CHECK(tmout_rule(142));
    CHECK_EQ(tmout_warned, 1);
    set_tmout("7");
    tmout_arm();
    CHECK_EQ(timeouts_set[2], 60);

    test_case("a line read ends the warning: TMOUT counts again");
    tmout_line_read();
    tmout_arm();
    CHECK_EQ(timeouts_set[3], 7);
    CHECK(tmout_rule(142));
    tmout_line_read();
    set_tmout(nullptr);
    tmout_arm();
    CHECK_EQ(tmout_seconds, 0);
}

static int run_child_scenario(const char *name)
{
    workbuf_reset();
    if (strcmp(name, "prefix") == 0)
        return child_prefix();
    if (strcmp(name, "fatal") == 0)
        return child_fatal(false);
    if (strcmp(name, "fatal-closed") == 0)
        return child_fatal(true);
    if (strcmp(name, "no-memory") == 0)
        return child_no_memory();
    if (strcmp(name, "threads") == 0)
        return child_threads();
    if (strcmp(name, "other-thread") == 0)
        return child_other_thread();
    if (strcmp(name, "trace-solo") == 0)
        return child_trace_lines(false);
    if (strcmp(name, "trace-threads") == 0)
        return child_trace_lines(true);
    if (strcmp(name, "trace-exit") == 0)
        return child_trace_exit();
    if (strcmp(name, "options") == 0)
        return child_list_options();
    if (strcmp(name, "second-timeout") == 0)
        return child_second_timeout();
    return 98;
}

static ChildResult child(const char *name)
{
    ChildResult r{};
    char args[64] = "child ";
    strcat(args, name);
    CHECK(run_child(test_command("test_shell_core", args), nullptr, nullptr, 0, &r));
    return r;
}

static void test_children(void)
{
    test_case("prefixes of the context chain and the system error text");
    ChildResult r = child("prefix");
    CHECK_EQ(r.exit_code, 0);
    char *want_errno = (char *)malloc(200);
    strcpy(want_errno, "s 10: cannot open \"x\": ");
    strcat(want_errno, strerror(ENOENT));
    CHECK(test_contains(r.err, "f 3: s 10: in a function 42\r\n"));
    CHECK(test_contains(r.err, "\r\nf: s 10: line zero\r\n"));
    CHECK(test_contains(r.err, want_errno));
    free(want_errno);
    child_result_free(&r);

    test_case("a fatal error ends a script with 1");
    r = child("fatal");
    CHECK_EQ(r.exit_code, 1);
    CHECK_STR(r.err, "the end\r\n");
    child_result_free(&r);

    test_case("a fatal error with standard error closed ends with 125");
    r = child("fatal-closed");
    CHECK_EQ(r.exit_code, 125);
    child_result_free(&r);

    test_case("no memory");
    r = child("no-memory");
    CHECK_EQ(r.exit_code, 1);
    CHECK(test_contains(r.err, "no memory: "));
    child_result_free(&r);

    test_case("the printer is serialised between threads");
    r = child("threads");
    CHECK_EQ(r.exit_code, 0);
    char line_a[200], line_b[200];
    sprintf(line_a, "s 7: aaaaaaaaaaaaaaaaaaaa: %s\r", strerror(ENOENT));
    sprintf(line_b, "sh: bbbbbbbbbbbbbbbbbbbb: %s\r", strerror(ENOENT));
    int lines = 0, mixed = 0;
    for (char *line = r.err; *line;) {
        char *end = strchr(line, '\n');
        if (!end)
            break;
        *end = 0;
        mixed += strcmp(line, line_a) != 0 && strcmp(line, line_b) != 0;
        lines++;
        line = end + 1;
    }
    CHECK_EQ(lines, 2 * THREAD_MESSAGES);
    CHECK_EQ(mixed, 0);
    child_result_free(&r);

    test_case("the main thread's trace and print -u2 lines stay whole beside the printer");
    ChildResult solo = child("trace-solo");
    CHECK_EQ(solo.exit_code, 0);
    CHECK(test_contains(solo.err, "+ v=value7 w=7 \r\n"));
    CHECK(test_contains(solo.err, "+ : traced words 7 \r\n"));
    CHECK(test_contains(solo.err, "+ print -u2 print line 7 \r\nprint line 7\r\n"
                                  "+ echo echo line 7 \r\n1>& 2 \r\necho line 7\r\n"));
    r = child("trace-threads");
    CHECK_EQ(r.exit_code, 0);
    // The other thread's lines taken out, what is left is the solo run's
    // output byte for byte; a torn line fits neither.
    size_t kept = 0;
    int thread_lines = 0, torn = 0;
    for (char *line = r.err; *line;) {
        char *end = strchr(line, '\n');
        if (!end)
            end = line + strlen(line);
        size_t length = (size_t)(end - line) + (*end ? 1 : 0);
        if (length == strlen(line_b) + 1 && strncmp(line, line_b, strlen(line_b)) == 0) {
            thread_lines++;
        } else {
            if (strstr(line, "bbbb") && strstr(line, "bbbb") < end)
                torn++;
            memmove(r.err + kept, line, length);
            kept += length;
        }
        line += length;
    }
    r.err[kept] = 0;
    CHECK_EQ(torn, 0);
    CHECK_STR(r.err, solo.err);
    CHECK(thread_lines > 0);
    CHECK_EQ(thread_lines, atoi(r.out));
    child_result_free(&r);
    child_result_free(&solo);

    test_case("an open trace line is written when the shell ends");
    r = child("trace-exit");
    CHECK_EQ(r.exit_code, 3);
    CHECK_STR(r.err, "+ a=1 \r\n");
    child_result_free(&r);

    test_case("another thread's messages: a plain prefix, no count, no unwind");
    r = child("other-thread");
    CHECK_EQ(r.exit_code, 5);
    CHECK_STR(r.err, "sh: plain from the other thread\r\n"
                     "sh: unwinding from the other thread\r\n"
                     "sh: fatal on the other thread\r\n");
    CHECK_STR(r.out, "the thread ended with 1\r\nf goes on 0\r\nscript goes on\r\n");
    child_result_free(&r);

    test_case("the set -o listing");
    r = child("options");
    CHECK(test_contains(r.out, "+o allexport\r\n+o bgnice\r\n+o criterror\r\n+o emacs\r\n"));
    CHECK(test_contains(r.out, "\r\n-o vi\r\n+o warnstopped\r\n-o xtrace\r\n"));
    int count = 0;
    for (const char *p = r.out; (p = strchr(p, '\n')); p++)
        count++;
    CHECK_EQ(count, 29);
    child_result_free(&r);

    test_case("a second time-out ends the shell with 142");
    r = child("second-timeout");
    CHECK_EQ(r.exit_code, 142);
    CHECK(test_contains(r.err, "Timeout in 60 seconds\r\n"));
    CHECK(test_contains(r.err, "Timeout\r\n"));
    child_result_free(&r);
}

int main(int argc, char **argv)
{
    if (argc > 2 && strcmp(argv[1], "child") == 0)
        return run_child_scenario(argv[2]);
    test_workbuf_growth();
    test_workbuf_edits();
    test_workbuf_saves();
    test_support();
    test_fd_move_high();
    test_temp_files();
    test_jump_contexts();
    test_option_contexts();
    test_options();
    test_tmout();
    test_children();
    return check_summary();
}
