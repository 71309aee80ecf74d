// fork: what a forked child sees (heap lists, initialised and zero-
// initialised globals, a stack filled by recursion and room to recurse
// deeper, inheritable and non-inheritable descriptors and a stream on one,
// library tables), three chained forks, the parent after its children, the
// child's protocol errors, region_extent, self_path and find_program.
//
// Run as "test_fork -~ HANDLE DATE" it is a fork child; "test_fork bench
// fork|spawn N" is the benchmark's loop (bench/fork.sh).
#include "check.h"
#include <errno.h>
#include <signal.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <process.h>
#include <sys/wait.h>
#include <rt/fd.h>
#include <rt/fork.h>
#include <rt/heap.h>
#include <rt/proc.h>
#include <rt/signal.h>
#include <rt/startup.h>
#include <rt/win32.h>
#include <windows.h>

extern "C" char image_data_start[] __asm__("__data_start__");
extern "C" char image_data_end[] __asm__("__data_end__");
extern "C" char image_bss_start[] __asm__("__bss_start__");
extern "C" char image_bss_end[] __asm__("__bss_end__");

// ---- the state a child must see ----------------------------------------------

struct Node {
    Node *next;
    int value;
    char text[20];
};

static int initialised_global = 41;          // .data; changed before the fork
static char initialised_text[32] = "before";  // .data
static int zero_global;                       // .bss
static unsigned char zero_block[64 * 1024];   // .bss, filled before the fork
static Node *list_head;
enum { LIST_NODES = 3000, PARENT_DEPTH = 150, CHILD_EXTRA_DEPTH = 1200, FRAME_BYTES = 1000 };

// psapi is not loaded at start-up (version.dll is, under Wine).
static const char TABLE_LIBRARY[] = "psapi.dll";
static DllEntry psapi_entries[] = { { "EnumProcesses", nullptr }, { nullptr, nullptr } };

static int inheritable_fd = -1;   // dup of the probe file: inheritable
static int private_fd = -1;       // open of the probe file: not inheritable
static const char PROBE_FILE[] = "fork_probe.txt";

static void build_state(void)
{
    for (int i = 0; i < LIST_NODES; i++) {
        Node *n = (Node *)malloc(sizeof(Node));
        n->value = i * 7;
        snprintf(n->text, sizeof n->text, "node %d", i);
        n->next = list_head;
        list_head = n;
    }
    initialised_global = 4242;
    strcpy(initialised_text, "after");
    zero_global = 0x5A5A;
    for (size_t i = 0; i < sizeof zero_block; i++)
        zero_block[i] = (unsigned char)(i * 13 + 1);
}

// A child's exit code: CHILD_VERDICT with a bit for each part of the state
// that is not as the parent left it.  A child that crashes where no
// exception can be dispatched may end with 0 under Wine, so 0 is no verdict.
enum : unsigned {
    CHILD_VERDICT = 0x100000,
    BAD_LIST = 1, BAD_INIT_GLOBAL = 2, BAD_ZERO_GLOBAL = 4, BAD_ZERO_BLOCK = 8, BAD_HEAP_USE = 16,
    BAD_STACK = 32, BAD_DEEPER = 64, BAD_INHERITED_FD = 128, BAD_PRIVATE_FD = 256,
    BAD_LIBRARY = 512, BAD_FREE_LIST = 1024, BAD_GRANDCHILD = 2048, BAD_PID = 4096,
    BAD_CHILD_LIST = 8192, BAD_STD = 16384, BAD_RESET = 32768, BAD_SIGNAL = 0x10000,
};

// A reset function registered twice: each child runs it once, in itself.
static int reset_calls, expected_reset_calls;
static DWORD reset_pid;
static void count_reset(void)
{
    reset_calls++;
    reset_pid = GetCurrentProcessId();
}

static int checked_fork(void)
{
    expected_reset_calls = reset_calls + 1;
    return fork();
}

static unsigned verify_globals_and_heap(void)
{
    unsigned bad = 0;
    int count = 0;
    for (Node *n = list_head; n; n = n->next, count++) {
        int i = LIST_NODES - 1 - count;
        char want[20];
        snprintf(want, sizeof want, "node %d", i);
        if (n->value != i * 7 || strcmp(n->text, want) != 0) {
            bad |= BAD_LIST;
            break;
        }
    }
    if (count != LIST_NODES)
        bad |= BAD_LIST;
    if (initialised_global != 4242 || strcmp(initialised_text, "after") != 0)
        bad |= BAD_INIT_GLOBAL;
    if (zero_global != 0x5A5A)
        bad |= BAD_ZERO_GLOBAL;
    for (size_t i = 0; i < sizeof zero_block; i++)
        if (zero_block[i] != (unsigned char)(i * 13 + 1)) {
            bad |= BAD_ZERO_BLOCK;
            break;
        }
    // The blocks tile the heap from its base to the break, and the free
    // list runs in address order through block starts only: a heap image
    // and a free list taken at different moments would not agree.
    HeapBlock *s = heap_free_list();
    char *lo = heap_region_base(), *hi = heap_current_break();
    char *b = lo;
    HeapBlock *next_free = s->next;
    int steps = 0;
    while (b < hi && ++steps < 1000000) {
        size_t size = ((HeapBlock *)b)->size;
        if (size == 0 || size % 8 != 0 || size > (size_t)(hi - b))
            break;
        if ((HeapBlock *)b == next_free)
            next_free = next_free->next;
        b += size;
    }
    if (b != hi || next_free != s)
        bad |= BAD_FREE_LIST;
    return bad;
}

// The child may allocate and free: the heap lock it inherited is cleared.
static unsigned child_uses_heap(void)
{
    void *blocks[200];
    for (int i = 0; i < 200; i++) {
        blocks[i] = malloc((size_t)(i * 37 + 1));
        if (!blocks[i])
            return BAD_HEAP_USE;
        memset(blocks[i], i, (size_t)(i * 37 + 1));
    }
    for (int i = 0; i < 200; i += 2)
        free(blocks[i]);
    char *big = (char *)malloc(300000);
    if (!big)
        return BAD_HEAP_USE;
    memset(big, 1, 300000);
    for (int i = 1; i < 200; i += 2)
        if (((unsigned char *)blocks[i])[i * 37] != (unsigned char)i)
            return BAD_HEAP_USE;
    return 0;
}

// A frame of about FRAME_BYTES, filled with a pattern of its depth.
static unsigned __attribute__((noinline)) recurse_deeper(int depth)
{
    volatile unsigned char frame[FRAME_BYTES];
    for (int i = 0; i < FRAME_BYTES; i++)
        frame[i] = (unsigned char)(depth + i);
    unsigned bad = depth > 0 ? recurse_deeper(depth - 1) : 0u;
    for (int i = 0; i < FRAME_BYTES; i++)
        if (frame[i] != (unsigned char)(depth + i))
            return bad | BAD_DEEPER;
    return bad;
}

static unsigned child_descriptors(void)
{
    unsigned bad = 0;
    // 0 to 2 are the child's own standard handles.
    if (fd_handle(1) != GetStdHandle(STD_OUTPUT_HANDLE) || fd_handle(2) != GetStdHandle(STD_ERROR_HANDLE))
        bad |= BAD_STD;
    char line[32];
    int n = snprintf(line, sizeof line, "child %lu\n", (unsigned long)GetCurrentProcessId());
    if (write(inheritable_fd, line, (size_t)n) != n)
        bad |= BAD_INHERITED_FD;
    errno = 0;
    if (fd_handle(private_fd) != FD_FREE || write(private_fd, "x", 1) != -1 || errno != EBADF)
        bad |= BAD_PRIVATE_FD;
    return bad;
}

// Not loaded in the child: the table must be unbound, and binds again.
static unsigned child_library(void)
{
    if (psapi_entries[0].address || GetModuleHandleA(TABLE_LIBRARY))
        return BAD_LIBRARY;
    if (!load_dll_entries(TABLE_LIBRARY, psapi_entries))
        return BAD_LIBRARY;
    typedef BOOL(WINAPI * EnumFn)(DWORD *, DWORD, DWORD *);
    DWORD ids[256], bytes = 0;
    if (!((EnumFn)psapi_entries[0].address)(ids, sizeof ids, &bytes) || bytes == 0)
        return BAD_LIBRARY;
    return GetModuleHandleA(TABLE_LIBRARY) ? 0u : (unsigned)BAD_LIBRARY;
}

static int fork_and_wait(unsigned long *code);

// waitpid for one child: 0 and its exit code (the status's upper bits),
// or -1 when it was not reaped or ended by an exception or signal.
static int wait_child(int pid, unsigned long *code)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || (status & 0xFF) != 0)
        return -1;
    *code = (unsigned long)status >> 8;
    return 0;
}

// What every forked child checks; chain > 0 forks once more and takes the
// grandchild's verdict into its own.
static unsigned child_checks(int chain)
{
    unsigned bad = verify_globals_and_heap() | child_uses_heap();
    bad |= recurse_deeper(CHILD_EXTRA_DEPTH);
    bad |= child_descriptors() | child_library();
    if (reset_calls != expected_reset_calls || reset_pid != GetCurrentProcessId())
        bad |= BAD_RESET;
    // The console control handler was registered in the parent, not here.
    if (signal_table.handler_installed)
        bad |= BAD_SIGNAL;
    // The parent's unreaped child is not this one's.
    int status;
    if (child_list || waitpid(-1, &status, WNOHANG) != -1)
        bad |= BAD_CHILD_LIST;
    if (chain > 0) {
        unsigned long code = 0;
        if (fork_and_wait(&code) != 0 || code != CHILD_VERDICT)
            bad |= BAD_GRANDCHILD;
    }
    return bad;
}

static int chain_left;   // how many more forks the next child makes

// A child's last act: it changes its copies, which the parent must not see.
static RT_NORETURN void child_exit(unsigned bad)
{
    initialised_global = -1;
    strcpy(initialised_text, "child");
    zero_global = 0;
    zero_block[100] ^= 0xFF;
    list_head->value = -1;
    ExitProcess(CHILD_VERDICT | bad);
}

static int fork_and_wait(unsigned long *code)
{
    int pid = checked_fork();
    if (pid == 0) {
        int chain = chain_left--;
        // The parent's state must still be there after the grandchildren ran.
        unsigned bad = child_checks(chain);
        bad |= verify_globals_and_heap();
        child_exit(bad);
    }
    if (pid < 0)
        return -1;
    return wait_child(pid, code);
}

// Recursion in the parent: each frame holds a pattern; the fork happens at
// the bottom, so the child returns through every copied frame and checks it.
static unsigned __attribute__((noinline)) fork_at_depth(int depth, unsigned long *code, int *pid_out)
{
    volatile unsigned char frame[FRAME_BYTES];
    for (int i = 0; i < FRAME_BYTES; i++)
        frame[i] = (unsigned char)(depth * 3 + i);
    unsigned bad = 0;
    if (depth > 0) {
        bad = fork_at_depth(depth - 1, code, pid_out);
    } else {
        int pid = checked_fork();
        if (pid == 0) {
            *pid_out = 0;
            return child_checks(0);
        }
        *pid_out = pid;
        if (pid < 0 || wait_child(pid, code) != 0)
            return BAD_PID;
    }
    for (int i = 0; i < FRAME_BYTES; i++)
        if (frame[i] != (unsigned char)(depth * 3 + i))
            return bad | BAD_STACK;
    return bad;
}

static void open_probe_file(void)
{
    DeleteFileA(PROBE_FILE);
    private_fd = open(PROBE_FILE, O_RDWR | O_CREAT, 0666);
    inheritable_fd = dup(private_fd);
}

static char *probe_contents(void)
{
    size_t len;
    return test_read_file(PROBE_FILE, &len);
}

static void test_child_sees_parent(void)
{
    test_case("fork at depth");
    // A child of the parent's own, not reaped until after the fork.
    char *helper_args[] = { (char *)"exitwith", (char *)"7", nullptr };
    int helper = spawnvp(test_program("exitwith"), helper_args);
    CHECK(helper > 0 && child_list);
    unsigned long code = 99;
    int pid = -2;
    unsigned bad = fork_at_depth(PARENT_DEPTH, &code, &pid);
    if (pid == 0)
        child_exit(bad);
    CHECK(pid > 0);
    CHECK_EQ(bad, 0);
    CHECK_EQ(code, CHILD_VERDICT);
    char want[32];
    snprintf(want, sizeof want, "child %d\n", pid);
    char *got = probe_contents();
    CHECK(got && test_contains(got, want));   // fork's result is the child's id
    free(got);
    unsigned long helper_code = 0;
    CHECK_EQ(wait_child(helper, &helper_code), 0);
    CHECK_EQ(helper_code, 7);
}

static void test_chained_forks(void)
{
    test_case("three chained forks");
    chain_left = 2;
    unsigned long code = 99;
    CHECK_EQ(fork_and_wait(&code), 0);
    CHECK_EQ(code, CHILD_VERDICT);
    CHECK_EQ(chain_left, 2);   // the children's counting is theirs
    char *got = probe_contents();
    int lines = 0;
    for (const char *p = got; p && (p = strstr(p, "child ")); p++)
        lines++;
    CHECK_EQ(lines, 1 + 3);
    free(got);
}

// A fault in the child is dispatched along the exception chain that the
// jump buffer brought back: a handler frame that the parent registered
// before the fork catches it in the child.
enum : unsigned { FAULT_CAUGHT = 0x200000 };
struct SehFrame {
    SehFrame *prev;
    void *handler;
};

static EXCEPTION_DISPOSITION __cdecl catch_child_fault(EXCEPTION_RECORD *record, void *, CONTEXT *,
                                                       void *)
{
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    ExitProcess(record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION ? (UINT)FAULT_CAUGHT : 1u);
}

static int __attribute__((noinline)) fork_under_handler(void)
{
    SehFrame frame;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(frame.prev));
    frame.handler = (void *)catch_child_fault;
    __asm__ volatile("movl %0, %%fs:0" : : "r"(&frame) : "memory");
    int pid = fork();
    if (pid == 0) {
        volatile int *volatile nowhere = (int *)16;
        *nowhere = 1;
        ExitProcess(CHILD_VERDICT);
    }
    __asm__ volatile("movl %0, %%fs:0" : : "r"(frame.prev) : "memory");
    return pid;
}

static void test_child_fault(void)
{
    test_case("fault in the child");
    int pid = fork_under_handler();
    unsigned long code = 0;
    CHECK(pid > 0);
    CHECK_EQ(wait_child(pid, &code), 0);
    CHECK_EQ(code, FAULT_CAUGHT);
    test_case(nullptr);
}

// Another thread allocates and frees all the time; fork holds the heap lock
// while it copies, so every child gets a whole heap (and finds the lock,
// taken by a thread it does not have, cleared).
static volatile LONG churn_stop;

static DWORD WINAPI churn(void *)
{
    void *slots[64] = {};
    unsigned x = 1;
    while (!churn_stop) {
        x = x * 1103515245u + 12345u;
        unsigned i = (x >> 8) % 64;
        if (slots[i]) {
            free(slots[i]);
            slots[i] = nullptr;
        } else {
            slots[i] = malloc((x >> 16) % 3000 + 1);
        }
    }
    for (void *p : slots)
        free(p);
    return 0;
}

static void test_fork_while_allocating(void)
{
    test_case("another thread allocating");
    churn_stop = 0;
    HANDLE t = CreateThread(nullptr, 0, churn, nullptr, 0, nullptr);
    for (int round = 0; round < 8; round++) {
        Sleep(2);
        int pid = fork();
        if (pid == 0)
            child_exit(verify_globals_and_heap() | child_uses_heap());
        unsigned long code = 0;
        CHECK(pid > 0);
        CHECK_EQ(wait_child(pid, &code), 0);
        CHECK_EQ(code, CHILD_VERDICT);
    }
    churn_stop = 1;
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    test_case(nullptr);
}

// Descriptor 1 replaced for one fork, then given back: the child's
// standard output is a duplicate of what the parent's descriptor 1 held.
static int saved_stdout = -1;

static void stdout_to(int fd)
{
    saved_stdout = dup(1);
    dup2(fd, 1);
    close(fd);
}

static void stdout_back(void)
{
    dup2(saved_stdout, 1);
    close(saved_stdout);
    std_handles_from_fds();
}

// Descriptor 1 opened for appending: the child writes at the end as the
// parent would, wherever the file pointer was.
enum : unsigned { BAD_APPEND = 1 };
static const char APPEND_FILE[] = "fork_append.txt";

static void test_std_append(void)
{
    test_case("appending standard output");
    DeleteFileA(APPEND_FILE);
    int fd = open(APPEND_FILE, O_WRONLY | O_CREAT | O_APPEND, 0666);
    CHECK(fd >= 3);
    CHECK_EQ(write(fd, "parent\n", 7), 7);
    stdout_to(fd);
    int pid = fork();
    if (pid == 0) {
        lseek(1, 0, SEEK_SET);
        bool ok = fd_get_append(1) && write(1, "child\n", 6) == 6;
        child_exit(ok ? 0u : (unsigned)BAD_APPEND);
    }
    stdout_back();
    unsigned long code = 0;
    CHECK(pid > 0);
    CHECK_EQ(wait_child(pid, &code), 0);
    CHECK_EQ(code, CHILD_VERDICT);
    size_t len;
    char *got = test_read_file(APPEND_FILE, &len);
    CHECK_STR(got, "parent\nchild\n");
    free(got);
    test_case(nullptr);
}

// Descriptor 1 on a pipe's write end: once the child has closed its
// descriptor 1 and the parent its own, no write end is left and the reader
// sees the end of the pipe while the child still runs.  A child that kept
// the parent's handle, which it inherited beside its own standard output,
// would hold the pipe open.
static HANDLE child_closed_event, parent_looked_event;

static void test_std_handle_not_kept(void)
{
    test_case("standard output on a pipe");
    int p[2];
    CHECK_EQ(pipe(p), 0);
    SECURITY_ATTRIBUTES sa = { sizeof sa, nullptr, TRUE };
    child_closed_event = CreateEventA(&sa, TRUE, FALSE, nullptr);
    parent_looked_event = CreateEventA(&sa, TRUE, FALSE, nullptr);
    stdout_to(p[1]);
    int pid = fork();
    if (pid == 0) {
        close(1);
        SetEvent(child_closed_event);
        WaitForSingleObject(parent_looked_event, 10000);
        child_exit(0);
    }
    stdout_back();
    CHECK(pid > 0);
    CHECK_EQ(WaitForSingleObject(child_closed_event, 10000), WAIT_OBJECT_0);
    DWORD avail = 0;
    BOOL open_still = PeekNamedPipe(fd_handle(p[0]), nullptr, 0, nullptr, &avail, nullptr);
    CHECK(!open_still);
    CHECK_EQ(open_still ? 0 : GetLastError(), ERROR_BROKEN_PIPE);
    SetEvent(parent_looked_event);
    unsigned long code = 0;
    CHECK_EQ(wait_child(pid, &code), 0);
    CHECK_EQ(code, CHILD_VERDICT);
    close(p[0]);
    CloseHandle(child_closed_event);
    CloseHandle(parent_looked_event);
    test_case(nullptr);
}

// A system message text that strerror holds was allocated in the parent's
// process heap, which the child does not have: the child's next strerror
// must not hand it to LocalFree (under Wine that fails with
// ERROR_INVALID_HANDLE; on Windows it can free a block of the child's own
// heap).  The parent runs the same sequence first, for the last error
// strerror leaves where it frees its own text.
enum : unsigned { BAD_ERROR_TEXT = 1, BAD_LAST_ERROR = 2 };
static DWORD strerror_last_error;
static char denied_text[128];

static void test_strerror_text(void)
{
    test_case("system message text");
    strerror(ERROR_FILE_NOT_FOUND);
    SetLastError(0);
    snprintf(denied_text, sizeof denied_text, "%s", strerror(ERROR_ACCESS_DENIED));
    strerror_last_error = GetLastError();
    strerror(ERROR_FILE_NOT_FOUND);
    int pid = fork();
    if (pid == 0) {
        SetLastError(0);
        const char *t = strerror(ERROR_ACCESS_DENIED);
        unsigned bad = GetLastError() != strerror_last_error ? (unsigned)BAD_LAST_ERROR : 0u;
        if (strcmp(t, denied_text) != 0)
            bad |= BAD_ERROR_TEXT;
        child_exit(bad);
    }
    unsigned long code = 0;
    CHECK(pid > 0);
    CHECK_EQ(wait_child(pid, &code), 0);
    CHECK_EQ(code, CHILD_VERDICT);
    test_case(nullptr);
}

// A signal pending in the parent (blocked there) and an interrupt it has
// not consumed are the parent's: the child starts with none.
enum : unsigned { BAD_PENDING = 1, BAD_DELIVERED = 2, BAD_INTERRUPTED = 4 };
static volatile int term_caught;
static void count_term(int) { term_caught++; }

static void test_pending_signal(void)
{
    test_case("pending signal");
    struct sigaction act = {}, old;
    act.sa_handler = count_term;
    CHECK_EQ(sigaction(SIGTERM, &act, &old), 0);
    sigset_t term, before;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, &before);
    term_caught = 0;
    raise(SIGTERM);
    interrupted_flag = 1;
    int pid = fork();
    if (pid == 0) {
        unsigned bad = signal_table.pending ? (unsigned)BAD_PENDING : 0u;
        if (interrupted_flag)
            bad |= BAD_INTERRUPTED;
        sigprocmask(SIG_SETMASK, &before, nullptr);
        deliver_signals();
        if (term_caught)
            bad |= BAD_DELIVERED;
        child_exit(bad);
    }
    interrupted_flag = 0;
    unsigned long code = 0;
    CHECK(pid > 0);
    CHECK_EQ(wait_child(pid, &code), 0);
    CHECK_EQ(code, CHILD_VERDICT);
    CHECK_EQ(term_caught, 0);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    deliver_signals();
    CHECK_EQ(term_caught, 1);   // the parent's own stays pending for it
    sigaction(SIGTERM, &old, nullptr);
    test_case(nullptr);
}

// The children changed their copies only.
static void test_parent_unchanged(void)
{
    test_case("parent after its children");
    CHECK_EQ(verify_globals_and_heap(), 0);
    CHECK(psapi_entries[0].address != nullptr);
    CHECK_EQ(reset_calls, 0);
    CHECK(signal_table.handler_installed);
    CHECK_EQ(write(private_fd, "p", 1), 1);
    CHECK_EQ(write(inheritable_fd, "q", 1), 1);
    test_case(nullptr);
}

// A stream over a descriptor the child did not inherit, with input read
// ahead: once the child has put another file under the same number,
// neither syncing every stream nor closing the stream may seek or close
// that file, and the parent reads on where it was.
enum : unsigned { BAD_STREAM_SEEK = 1, BAD_STREAM_CLOSE = 2 };
static const char STREAM_FILE[] = "fork_stream.txt";
static const char VICTIM_FILE[] = "fork_victim.txt";

static void test_stream_on_dropped_descriptor(void)
{
    test_case("a stream on a descriptor the child lacks");
    CHECK(test_write_file(STREAM_FILE, "first\nsecond\n", 13));
    DeleteFileA(VICTIM_FILE);
    FILE *f = fopen(STREAM_FILE, "r");
    CHECK(f != nullptr);
    char line[32];
    CHECK(fgets(line, sizeof line, f) != nullptr);
    int number = fileno(f);
    int pid = fork();
    if (pid == 0) {
        int victim = open(VICTIM_FILE, O_WRONLY | O_CREAT, 0666);
        unsigned bad = 0;
        if (victim < 0 || dup2(victim, number) != number || write(number, "victim file", 11) != 11)
            bad |= BAD_STREAM_SEEK;
        fflush(nullptr);
        if (lseek(number, 0, SEEK_CUR) != 11)
            bad |= BAD_STREAM_SEEK;
        fclose(f);
        if (write(number, "!", 1) != 1)
            bad |= BAD_STREAM_CLOSE;
        child_exit(bad);
    }
    unsigned long code = 0;
    CHECK(pid > 0);
    CHECK_EQ(wait_child(pid, &code), 0);
    CHECK_EQ(code, CHILD_VERDICT);
    CHECK(fgets(line, sizeof line, f) != nullptr);
    CHECK_STR(line, "second\n");
    fclose(f);
    size_t len;
    char *got = test_read_file(VICTIM_FILE, &len);
    CHECK_STR(got, "victim file!");
    free(got);
    test_case(nullptr);
}

// ---- protocol errors, through the launcher's view of the exit code -------------

static HANDLE crafted_image(const ForkImage &h, size_t extra)
{
    SECURITY_ATTRIBUTES sa = { sizeof sa, nullptr, TRUE };
    HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0,
                                  (DWORD)(FORK_IMAGE_HEADER + extra), nullptr);
    void *v = MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    memcpy(v, &h, sizeof h);
    UnmapViewOfFile(v);
    return m;
}

static void test_protocol_errors(void)
{
    unsigned long data_size = (unsigned long)((image_data_end - image_data_start) +
                                              (image_bss_end - image_bss_start));
    ForkImage wrong_heap = { 0x03000000, 0, 0, 0, (unsigned long)image_data_start, 0 };
    ForkImage wrong_stack = { (unsigned long)heap_region_base(), 0, 0x00010000, 0x1000,
                              (unsigned long)image_data_start, data_size };
    ForkImage too_large = { (unsigned long)heap_region_base(), 0x100000, 0, 0,
                            (unsigned long)image_data_start, 0 };
    ForkImage wrong_data = { (unsigned long)heap_region_base(), 0, 0, 0,
                             (unsigned long)image_data_start + 4, 0 };
    // Everything right but a heap larger than the heap region: the child
    // gets as far as its scratch stack, then cannot commit the heap.
    NT_TIB *tib;
    __asm__("movl %%fs:0x18, %0" : "=r"(tib));
    unsigned long top = (unsigned long)tib->StackBase;
    ForkImage huge_heap = { (unsigned long)heap_region_base(), HEAP_REGION_SIZE + 0x10000,
                            top - 0x1000, 0x1000, (unsigned long)image_data_start, data_size };
    HANDLE huge_map = crafted_image(huge_heap, HEAP_REGION_SIZE + 0x10000 + 0x1000 + data_size);
    HANDLE heap_map = crafted_image(wrong_heap, 0);
    HANDLE stack_map = crafted_image(wrong_stack, data_size + 0x1000);
    HANDLE large_map = crafted_image(too_large, 0);
    HANDLE data_map = crafted_image(wrong_data, 0);
    SECURITY_ATTRIBUTES sa = { sizeof sa, nullptr, TRUE };
    HANDLE event = CreateEventA(&sa, TRUE, FALSE, nullptr);

    char mismatch[256];
    snprintf(mismatch, sizeof mismatch,
             "Shell mismatch during fork: a shell with build date `%s' ran, instead of an "
             "executable with build date `Jan  1 1990 00:00:00'",
             fork_build_date);
    char old_shell[256];
    snprintf(old_shell, sizeof old_shell,
             "Shell mismatch during fork: a shell with build date `%s' ran, instead of an old "
             "shell executable",
             fork_build_date);
    char heap_text[64];
    snprintf(heap_text, sizeof heap_text, "Forked child base mismatch: 3000000 %x!\r\n",
             (unsigned)(unsigned long)heap_region_base());

    struct Case {
        const char *name;
        HANDLE handle;       // null: handle_text as given
        const char *handle_text;
        const char *date;    // null: no date argument
        unsigned long code;
        const char *err;
    };
    const Case cases[] = {
        { "zero handle", nullptr, "0", fork_build_date, 1, "Bad map file handle\r\n" },
        { "not a number", nullptr, "abc", fork_build_date, 1, "Bad map file handle\r\n" },
        { "an event", event, nullptr, fork_build_date, 1, "Error mapping file\r\n" },
        { "no such handle", nullptr, "99996", fork_build_date, 1, "Error mapping file\r\n" },
        { "sizes beyond the mapping", large_map, nullptr, fork_build_date, 1, "Error mapping file\r\n" },
        { "another data layout", data_map, nullptr, fork_build_date, 1, "Error mapping file\r\n" },
        { "heap elsewhere", heap_map, nullptr, fork_build_date, FORK_EXIT_HEAP_MISMATCH, heap_text },
        { "stack elsewhere", stack_map, nullptr, fork_build_date, FORK_EXIT_STACK_MISMATCH,
          "Forked child stack mismatch: 11000 " },
        { "heap beyond its region", huge_map, nullptr, fork_build_date, 1,
          "Forked child cannot commit the heap\r\n" },
        { "other build", nullptr, "0", "Jan  1 1990 00:00:00", 1, mismatch },
        { "no build date", nullptr, "0", nullptr, 1, old_shell },
    };
    for (const Case &c : cases) {
        test_case(c.name);
        char args[128], number[16];
        const char *h = c.handle_text;
        if (c.handle) {
            snprintf(number, sizeof number, "%d", (int)(INT_PTR)c.handle);
            h = number;
        }
        if (c.date)
            snprintf(args, sizeof args, "-~ %s \"%s\"", h, c.date);
        else
            snprintf(args, sizeof args, "-~ %s", h);
        ChildResult r;
        CHECK(run_child(test_command("test_fork", args), nullptr, nullptr, 0, &r));
        CHECK_EQ(r.exit_code, c.code);
        CHECK(test_contains(r.err, c.err));
        CHECK_EQ(r.out_len, 0);
        child_result_free(&r);
    }
    test_case(nullptr);
    const HANDLE made[] = { heap_map, stack_map, large_map, data_map, huge_map, event };
    for (HANDLE x : made)
        CloseHandle(x);
}

// ---- region_extent, self_path, find_program ------------------------------------

// Pages: 0 read-write, 1 execute-read-write, 2 read-write, 3 and 4
// read-only, 5 and 6 read-write, 7 only reserved.
static void test_region_extent(void)
{
    char *r = (char *)VirtualAlloc(nullptr, 8 * 4096, MEM_RESERVE, PAGE_NOACCESS);
    VirtualAlloc(r, 3 * 4096, MEM_COMMIT, PAGE_READWRITE);
    VirtualAlloc(r + 3 * 4096, 2 * 4096, MEM_COMMIT, PAGE_READONLY);
    VirtualAlloc(r + 5 * 4096, 2 * 4096, MEM_COMMIT, PAGE_READWRITE);
    DWORD old;
    VirtualProtect(r + 4096, 4096, PAGE_EXECUTE_READWRITE, &old);
    struct Case {
        const char *name;
        size_t offset;
        int follow;
        size_t want_base, want_size;   // base ~0: none
    };
    static const Case cases[] = {
        { "one region", 0, 0, 0, 4096 },
        { "following regions", 0, 1, 0, 3 * 4096 },
        { "inside a region, its base", 4096 + 17, 1, 4096, 2 * 4096 },
        { "read-only", 3 * 4096, 1, ~(size_t)0, 0 },
        { "follow stops at reserved", 5 * 4096, 1, 5 * 4096, 2 * 4096 },
        { "reserved only", 7 * 4096, 0, ~(size_t)0, 0 },
        { "never allocated", 0, 0, ~(size_t)0, 0 },
    };
    for (const Case &c : cases) {
        test_case(c.name);
        RegionExtent e;
        const char *at = c.want_size || c.want_base != ~(size_t)0 || c.offset ? r + c.offset
                                                                              : (const char *)16;
        size_t n = region_extent(&e, at, c.follow);
        CHECK_EQ(n, c.want_size);
        CHECK_EQ(e.size, c.want_size);
        CHECK(e.base == (c.want_base == ~(size_t)0 ? nullptr : r + c.want_base));
    }
    // Two read-write allocations back to back stay two.
    test_case("next allocation");
    char *pair = nullptr;
    for (char *at = (char *)0x20000000; at < (char *)0x60000000 && !pair; at += 0x100000) {
        pair = (char *)VirtualAlloc(at, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (pair && !VirtualAlloc(pair + 65536, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) {
            VirtualFree(pair, 0, MEM_RELEASE);
            pair = nullptr;
        }
    }
    CHECK(pair != nullptr);
    if (pair) {
        // The first allocation is padded to 64 KB: commit all of it.
        VirtualFree(pair, 0, MEM_RELEASE);
        pair = (char *)VirtualAlloc(pair, 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        RegionExtent e;
        CHECK_EQ(region_extent(&e, pair, 1), 65536);
        VirtualFree(pair, 0, MEM_RELEASE);
        VirtualFree(pair + 65536, 0, MEM_RELEASE);
    }
    test_case(nullptr);
    VirtualFree(r, 0, MEM_RELEASE);
}

static void test_self_path(void)
{
    char want[MAX_PATH];
    GetModuleFileNameA(nullptr, want, sizeof want);
    CHECK_STR(self_path("ignored"), want);
    CHECK(self_path(nullptr) == self_path("x"));

    // A program "prog.exe" and a directory "dir.exe" in a directory of our own.
    CreateDirectoryA("fp", nullptr);
    CreateDirectoryA("fp\\dir.exe", nullptr);
    test_write_file("fp\\prog.exe", "MZ", 2);
    test_write_file("fp\\notes.txt", "x", 1);
    test_write_file("here.exe", "MZ", 2);
    char dir[MAX_PATH];
    GetFullPathNameA("fp", sizeof dir, dir, nullptr);
    char path_value[MAX_PATH + 16];
    snprintf(path_value, sizeof path_value, "C:\\nowhere;%s", dir);
    // PATH replaced in environ itself, for find_program's getenv.
    char entry[MAX_PATH + 32];
    snprintf(entry, sizeof entry, "PATH=%s", path_value);
    char **slot = nullptr;
    for (char **e = environ; *e; e++)
        if (strncmp(*e, "PATH=", 5) == 0)
            slot = e;
    char *saved = slot ? *slot : nullptr;
    if (slot)
        *slot = entry;
    CHECK(slot != nullptr);
    char prog_full[MAX_PATH + 16];
    snprintf(prog_full, sizeof prog_full, "%s\\prog.exe", dir);
    char notes_full[MAX_PATH + 16];
    snprintf(notes_full, sizeof notes_full, "%s\\notes.txt", dir);

    struct Case {
        const char *name;
        const char *want;   // null: not found
    };
    const Case cases[] = {
        { "prog", prog_full },             // along PATH, ".exe" added
        { "prog.exe", prog_full },
        { "notes.txt", notes_full },       // an extension given is kept
        { "notes", nullptr },
        { "dir", nullptr },                // a directory is no program
        { "here", "here.exe" },            // the current directory first
        { "fp\\prog", "fp\\prog.exe" },    // a directory part: only there
        { "fp/nothing", nullptr },
        { "", nullptr },
    };
    for (const Case &c : cases) {
        test_case(c.name);
        char *got = find_program(c.name);
        if (c.want)
            CHECK_STR(got, c.want);
        else
            CHECK(got == nullptr);
        free(got);
    }
    test_case(nullptr);
    if (slot)
        *slot = saved;
}

// ---- the benchmark's loop -------------------------------------------------------

static int bench(const char *what, int rounds)
{
    // A heap of about a megabyte, as a working shell may have.
    for (int i = 0; i < 1024; i++)
        memset(malloc(1000), i, 1000);
    bool by_fork = strcmp(what, "fork") == 0;
    for (int i = 0; i < rounds; i++) {
        unsigned long code = 1;
        if (by_fork) {
            int pid = fork();
            if (pid == 0)
                ExitProcess(0);
            if (pid < 0 || wait_child(pid, &code) != 0 || code != 0)
                return 1;
        } else {
            char *args[] = { (char *)self_path(nullptr), (char *)"bench", (char *)"none",
                             (char *)"0", nullptr };
            int pid = spawnvp(self_path(nullptr), args);
            if (pid < 0 || wait_child(pid, &code) != 0 || code != 0)
                return 1;
        }
    }
    return 0;
}

// Windows commits a new thread's stack a page at a time behind a guard page;
// Wine commits the main thread's stack whole in a process that a Windows
// process started.  A child gives its stack the Windows shape first, so
// that the restore must leave a guard page and stack limit that let the
// stack grow again: a few pages kept under the stack pointer for the calls
// still to come, a guard page below them, the rest decommitted.
static void __attribute__((noinline)) windows_shaped_stack(void)
{
    volatile char here = 0;
    NT_TIB *tib;
    __asm__("movl %%fs:0x18, %0" : "=r"(tib));
    MEMORY_BASIC_INFORMATION m;
    VirtualQuery((const void *)&here, &m, sizeof m);
    char *bottom = (char *)m.AllocationBase + 2 * 4096;
    char *limit = (char *)((unsigned long)(const void *)&here & ~4095ul) - 16 * 4096;
    char *guard = limit - 4096;
    if (guard <= bottom)
        return;
    VirtualFree(bottom, (size_t)(guard - bottom), MEM_DECOMMIT);
    DWORD old;
    VirtualProtect(guard, 4096, PAGE_READWRITE | PAGE_GUARD, &old);
    tib->StackLimit = limit;
}

int main(int argc, char **argv, char **)
{
    if (argc >= 3 && argc <= 4 && strcmp(argv[1], FORK_CHILD_FLAG) == 0) {
        windows_shaped_stack();
        fork_child_resume(argv[2], argc == 4 ? argv[3] : nullptr);
    }
    if (argc == 4 && strcmp(argv[1], "bench") == 0)
        return bench(argv[2], atoi(argv[3]));
    self_path(argv[0]);
    build_state();
    open_probe_file();
    CHECK(!GetModuleHandleA(TABLE_LIBRARY));
    CHECK(load_dll_entries(TABLE_LIBRARY, psapi_entries));
    CHECK_EQ(fork_child_reset_add(count_reset), 0);
    CHECK_EQ(fork_child_reset_add(count_reset), 0);
    CHECK_EQ(fork_child_reset_add(nullptr), -1);
    struct sigaction old;
    CHECK_EQ(sigaction(SIGTERM, nullptr, &old), 0);
    CHECK(signal_table.handler_installed);
    test_child_sees_parent();
    test_chained_forks();
    test_child_fault();
    test_fork_while_allocating();
    test_std_append();
    test_std_handle_not_kept();
    test_strerror_text();
    test_stream_on_dropped_descriptor();
    test_pending_signal();
    test_parent_unchanged();
    test_protocol_errors();
    test_region_extent();
    test_self_path();
    return check_summary();
}
