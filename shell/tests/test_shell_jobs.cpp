// Traps and jobs without a running shell: trap names and numbers, the
// listing, locked entries, deferral while parsing, the handler's counter
// under a second thread, job specs and job lines over hand-made jobs, a
// fork that keeps failing, and the end of a background child.
#include "check.h"
#include "shell.h"
#include <fcntl.h>
#include <process.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <windows.h>

// What a call writes to a standard descriptor, in a heap copy.
static char *capture(int fd, void (*call)(void *), void *arg)
{
    fflush(fd == 1 ? stdout : stderr);
    const char *name = fd == 1 ? "capture.out" : "capture.err";
    int file = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int saved = dup(fd);
    dup2(file, fd);
    close(file);
    call(arg);
    fflush(fd == 1 ? stdout : stderr);
    dup2(saved, fd);
    close(saved);
    size_t n;
    char *text = test_read_file(name, &n);
    unlink(name);
    if (!text)
        return strdup("");
    // Text mode wrote CR LF.
    char *out = text;
    for (char *p = text; *p; p++)
        if (!(p[0] == '\r' && p[1] == '\n'))
            *out++ = *p;
    *out = 0;
    return text;
}

// ------------------------------------------------------------ trap names

static void test_trap_number(void)
{
    static const struct { const char *name; int want; } rows[] = {
        { "INT", 2 }, { "int", 2 }, { "SIGINT", 2 }, { "sigint", -1 }, { "SIGint", 2 },
        { "EXIT", 33 }, { "err", 34 }, { "Debug", 35 }, { "15", 15 }, { "0", 0 },
        { "35", 35 }, { "36", -1 }, { "-1", -1 }, { "2x", -1 }, { "NOPE", -1 }, { "", -1 },
        { "IO", 32 }, { "SIGIO", 32 }, { "CLD", 18 }, { "NULL", 0 }, { "SIGEXIT", -1 },
    };
    for (const auto &r : rows) {
        test_case(r.name);
        CHECK_EQ(trap_number(r.name), r.want);
    }
    test_case("every signal's name gives its number back");
    for (int n = 0; n < TRAP_COUNT; n++)
        CHECK_EQ(trap_number(signal_name(n)), n);
    CHECK_STR(signal_message(15), "1750##Terminated");
    CHECK(signal_message(33) == nullptr);
}

static void print_all(void *)
{
    for (int n = 1; n < TRAP_COUNT; n++)
        trap_print(n);
}

static void test_trap_table(void)
{
    test_case("a signal ignored at start is locked and listed with the empty action");
    signal(SIGQUIT, SIG_IGN);
    traps_init(1);
    CHECK_EQ(trap_table[SIGQUIT].locked, 1);
    CHECK_EQ(trap_table[SIGQUIT].state, TRAP_IGNORE);
    CHECK_EQ(trap_set(SIGQUIT, TRAP_ACTION, "echo no"), -1);
    CHECK_EQ(trap_set(SIGQUIT, TRAP_DEFAULT, nullptr), -1);
    CHECK_EQ(trap_table[SIGQUIT].state, TRAP_IGNORE);

    test_case("a subshell's reset keeps it locked and ignored");
    trap_set(SIGTERM, TRAP_ACTION, "echo term");
    traps_init(0);
    CHECK_EQ(trap_table[SIGQUIT].state, TRAP_IGNORE);
    CHECK_EQ(trap_table[SIGTERM].state, TRAP_DEFAULT);
    CHECK(trap_table[SIGTERM].action == nullptr);

    test_case("out of range");
    CHECK_EQ(trap_set(36, TRAP_ACTION, "x"), -1);
    CHECK_EQ(trap_set(-1, TRAP_ACTION, "x"), -1);

    test_case("the listing quotes for re-input and names the entries");
    trap_set(SIGINT, TRAP_ACTION, "echo \"$x\"");
    trap_set(TRAP_ERR, TRAP_ACTION, nullptr);
    trap_set(TRAP_EXIT, TRAP_ACTION, "echo bye");
    char *listing = capture(1, print_all, nullptr);
    CHECK_STR(listing, "trap -- \"echo \\\"\\$x\\\"\" INT\n"
                       "trap -- \"\" QUIT\n"
                       "trap -- \"echo bye\" EXIT\n"
                       "trap -- \":\" ERR\n");
    free(listing);

    test_case("the EXIT entry is due once the table is set up");
    traps_init(0);
    CHECK_EQ(trap_table[TRAP_EXIT].pending, TRAP_PENDING);
    CHECK_EQ(trap_table[TRAP_EXIT].state, TRAP_DEFAULT);
    signal(SIGQUIT, SIG_DFL);
    traps_init(1);
    CHECK_EQ(trap_table[SIGQUIT].locked, 0);
}

// ------------------------------------------------------------ pending traps

static void test_deferral(void)
{
    test_case("a trap raised while a command is parsed waits for the parse");
    traps_init(1);
    trap_set(SIGUSR1, TRAP_ACTION, ":");
    ExecContext context;
    context_push(&context, CTX_INPUT);
    context.view.input.kind = IN_STRING | IN_PARSING;
    trap_signal_handler(SIGUSR1);
    run_pending_traps();
    CHECK_EQ(trap_table[SIGUSR1].pending, TRAP_DEFERRED);
    CHECK_EQ(pending_trap_count, 1);
    CHECK_EQ(traps_running, 0);
    context_pop(&context);

    test_case("a default signal 18 raised by the job code does nothing");
    trap_signal_handler(SIGNAL_CHILD);
    CHECK_EQ(trap_table[SIGNAL_CHILD].pending, TRAP_PENDING);
    trap_table[SIGUSR1].pending = TRAP_NOT_PENDING;
    trap_set(SIGUSR1, TRAP_DEFAULT, nullptr);
    run_pending_traps();
    CHECK_EQ(trap_table[SIGNAL_CHILD].pending, TRAP_NOT_PENDING);
    CHECK_EQ(pending_trap_count, 0);
}

enum { RAISES = 200000 };

static DWORD WINAPI raise_many(void *)
{
    for (int i = 0; i < RAISES; i++)
        trap_signal_handler(SIGUSR2);
    return 0;
}

static void test_handler_counter(void)
{
    test_case("the counter loses nothing while two threads raise");
    pending_trap_count = 0;
    HANDLE thread = CreateThread(nullptr, 0, raise_many, nullptr, 0, nullptr);
    raise_many(nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CHECK_EQ(pending_trap_count, 2 * RAISES);
    pending_trap_count = 0;
    trap_table[SIGUSR2].pending = TRAP_NOT_PENDING;
}

// ------------------------------------------------------------ jobs

static Job *make_job(const char *text, int flags, long first_pid, int processes)
{
    Job *job = job_create(flags);
    free(job->text);
    job->text = strdup(text);
    for (int i = 0; i < processes; i++)
        job_add_process(first_pid + i, i ? "second" : "first");
    job->flags &= ~JF_BUILDING;
    return job;
}

static void test_job_specs(void)
{
    jobs_free_all();
    Job *one = make_job("sleep 10 &", EX_BACKGROUND, 100, 1);
    Job *two = make_job("abc def", 0, 200, 2);
    static const struct { const char *spec; int allow; int want; } rows[] = {
        { "%%", 0, 2 }, { "%+", 0, 2 }, { "%", 0, 2 }, { "%-", 0, 1 }, { "%1", 0, 1 },
        { "%2", 0, 2 }, { "%3", 0, 0 }, { "%0", 0, 0 }, { "%?def", 0, 2 }, { "%?leep", 0, 1 },
        { "%sl", 0, 1 }, { "%ab", 0, 2 }, { "%?zz", 0, 0 }, { "%bc", 0, 0 }, { "%?", 0, 0 },
        { "200", 1, 2 }, { "201", 1, 2 }, { "0xC8", 1, 2 }, { "100", 0, 1 }, { "300", 1, 0 },
        { "-200", 1, 0 }, { "-200", 0, 0 }, { "-1", 0, 0 }, { "4294967096", 0, 0 },
        { "12abc", 0, 0 }, { "", 0, 0 }, { "0", 0, 0 },
    };
    for (const auto &r : rows) {
        test_case(r.spec);
        Job *got = job_by_spec(r.spec, r.allow);
        Job *want = r.want == 1 ? one : r.want == 2 ? two : nullptr;
        CHECK(got == want);
    }
    test_case("a pid of no job is a job of its own for kill and wait");
    Job *loose = job_by_spec("300", 0);
    CHECK(loose != nullptr && loose != one && loose != two);
    if (loose)
        CHECK_EQ(loose->first_process->pid, 300);
    test_case("a new job takes the next number above the highest");
    Job *three = make_job("x", 0, 400, 1);
    CHECK_EQ(three->number, 3);
    j_freejob(two);
    Job *four = make_job("y", 0, 500, 1);
    CHECK_EQ(four->number, 4);
    jobs_free_all();
    CHECK(job_list == nullptr);
}

struct PrintCall {
    Job *job;
    int mode;
};

static void print_one(void *arg)
{
    PrintCall *c = (PrintCall *)arg;
    job_print(c->job, c->mode);
}

static char *printed(Job *job, int mode, int fd = 1)
{
    PrintCall call = { job, mode };
    return capture(fd, print_one, &call);
}

static void test_job_lines(void)
{
    jobs_free_all();
    Job *one = make_job("sleep 10 &", EX_BACKGROUND, 100, 1);
    Job *two = make_job("a | b", 0, 200, 2);
    static const struct { int which; int mode; const char *want; } rows[] = {
        { 1, 0, "[1] - Running sleep 10 &\n" },
        { 2, 0, "[2] + Running a | b\n" },
        { 2, JP_IDS, "200\n201\n" },
        { 2, JP_IDS | JP_NUMBERED_IDS, "[2]\t200 201\n" },
        { 2, JP_EACH_PROCESS | JP_LONG,
          "[2] 200 + Running a | b\n  200\talive\t\tfirst\n  201\talive\t\tsecond\n" },
    };
    for (const auto &r : rows) {
        test_case(r.want);
        char *got = printed(r.which == 1 ? one : two, r.mode);
        CHECK_STR(got, r.want);
        free(got);
    }
    test_case("a done job with its status, a process ended by a signal");
    two->state = JOB_DONE;
    two->status = 3;
    two->first_process->status = SIGTERM;
    two->first_process->next->status = 3 << 8;
    char *got = printed(two, 0);
    CHECK_STR(got, "[2] + Done(3) a | b\n  200\tTerminated\tfirst\n");
    free(got);
    got = printed(two, JP_EACH_PROCESS);
    CHECK_STR(got, "[2] + Done(3) a | b\n  200\tTerminated\tfirst\n  201\texit 3\tsecond\n");
    free(got);
    test_case("a signal beyond the table, with the core mark");
    two->first_process->status = 40 | 0x80;
    got = printed(two, 0);
    CHECK_STR(got, "[2] + Done(3) a | b\n  200\tsignal 40 -- core dumped\tfirst\n");
    free(got);
    test_case("a notice goes to standard error and clears the changes");
    two->changes = 1;
    got = printed(two, JP_NOTICE, 2);
    CHECK(test_contains(got, "[2] + Done(3) a | b"));
    CHECK_EQ(two->changes, 0);
    free(got);
    jobs_free_all();
}

// ------------------------------------------------------------ fork and reaping

static int fork_tries;
static long failing_fork(void)
{
    fork_tries++;
    return -1;
}

static void fork_once(void *)
{
    CHECK_EQ(fork_for_job(0, "x"), -1);
}

static void test_fork_failure(void)
{
    test_case("a fork that keeps failing is tried five times and reported");
    jobs_free_all();
    job_fork_call = failing_fork;
    job_fork_retry_seconds = 0;
    char *err = capture(2, fork_once, nullptr);
    CHECK_EQ(fork_tries, 5);
    CHECK(test_contains(err, "cannot fork"));
    CHECK(job_list == nullptr);
    CHECK_EQ(exit_status, 1);
    free(err);
}

// A fork that fails, made while another thread starts a line on standard
// error: the line may not begin until the fork is over.
enum { FORK_PROBES = 5 };
static HANDLE probe_threads[FORK_PROBES];
static int probes, lines_during_fork;

static DWORD WINAPI other_thread_line(void *)
{
    stderr_text("");
    return 0;
}

static long fork_beside_other_thread(void)
{
    HANDLE t = CreateThread(nullptr, 0, other_thread_line, nullptr, 0, nullptr);
    // Time enough for the line on a free printer, even on a loaded machine.
    if (WaitForSingleObject(t, 300) == WAIT_OBJECT_0)
        lines_during_fork++;
    probe_threads[probes++] = t;
    return -1;
}

static void test_fork_holds_printer(void)
{
    test_case("no other thread's line begins while the shell forks, and the printer is "
              "free again after");
    jobs_free_all();
    job_fork_call = fork_beside_other_thread;
    job_fork_retry_seconds = 0;
    char *err = capture(2, fork_once, nullptr);
    CHECK_EQ(probes, FORK_PROBES);
    CHECK_EQ(lines_during_fork, 0);
    for (int i = 0; i < probes; i++) {
        CHECK_EQ(WaitForSingleObject(probe_threads[i], 10000), WAIT_OBJECT_0);
        CloseHandle(probe_threads[i]);
    }
    CHECK(test_contains(err, "cannot fork"));
    free(err);
}

static void test_background_end(void)
{
    test_case("the end of a background job raises signal 18 and keeps its status");
    jobs_free_all();
    traps_init(1);
    const char *path = test_program("exitwith");
    char *argv[] = { (char *)"exitwith", (char *)"5", nullptr };
    long pid = spawnv(path, argv);
    CHECK(pid > 0);
    Job *job = job_create(EX_BACKGROUND);
    job_add_process(pid, "exitwith");
    CHECK_EQ(j_close(), 0);
    CHECK_EQ(job_wait(job), 5);
    CHECK_EQ(job->state, JOB_DONE);
    CHECK_EQ(trap_table[SIGNAL_CHILD].pending, TRAP_PENDING);
    CHECK(pending_trap_count > 0);
    trap_table[SIGNAL_CHILD].pending = TRAP_NOT_PENDING;
    pending_trap_count = 0;
    jobs_free_all();

    test_case("a foreground job's status is its last process's");
    char *fail[] = { (char *)"exitwith", (char *)"4", nullptr };
    char *pass[] = { (char *)"exitwith", (char *)"0", nullptr };
    job_create(0);
    job_add_process(spawnv(path, fail), "first");
    job_add_process(spawnv(path, pass), "last");
    CHECK_EQ(j_close(), 0);
    CHECK(job_list == nullptr);
    CHECK_EQ(trap_table[SIGNAL_CHILD].pending, TRAP_NOT_PENDING);
}

int main(int, char **, char **)
{
    workbuf_reset();
    jobs_init();
    test_trap_number();
    test_trap_table();
    test_deferral();
    test_handler_counter();
    test_job_specs();
    test_job_lines();
    test_fork_failure();
    test_fork_holds_printer();
    test_background_end();
    return check_summary();
}
