// The unit-test harness (see check.h).
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <rt/startup.h>
#include <windows.h>

static int passed, failed;
static const char *current_case;

static void say(const char *s, size_t n)
{
    DWORD w;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s, (DWORD)n, &w, nullptr);
}

void test_say(const char *s) { say(s, strlen(s)); }

void test_say_int(long long v)
{
    char buf[24];
    int i = sizeof buf;
    bool neg = v < 0;
    unsigned long long u = neg ? 0ull - (unsigned long long)v : (unsigned long long)v;
    do {
        buf[--i] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    if (neg)
        buf[--i] = '-';
    say(buf + i, sizeof buf - i);
}

void test_case(const char *name) { current_case = name; }

static void fail_head(const char *what, const char *file, int line)
{
    failed++;
    test_say("FAIL ");
    test_say(file);
    test_say(":");
    test_say_int(line);
    if (current_case) {
        test_say(" [");
        test_say(current_case);
        test_say("]");
    }
    test_say(": ");
    test_say(what);
}

// Shows bytes with control characters escaped, so CR and NUL are visible.
static void say_escaped(const char *s, size_t n)
{
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < n && i < 400; i++) {
        unsigned char c = (unsigned char)s[i];
        if (c == '\n')
            test_say("\\n");
        else if (c == '\r')
            test_say("\\r");
        else if (c == '\t')
            test_say("\\t");
        else if (c < 32 || c >= 127 || c == '\\') {
            char e[4] = { '\\', hex[c >> 4], hex[c & 15], 0 };
            if (c == '\\')
                e[1] = '\\', e[2] = 0;
            test_say(e);
        } else
            say((const char *)&c, 1);
    }
    if (n > 400)
        test_say("...");
}

bool check_true(bool ok, const char *what, const char *file, int line)
{
    if (ok) {
        passed++;
        return true;
    }
    fail_head(what, file, line);
    test_say("\r\n");
    return false;
}

bool check_int(long long got, long long want, const char *what, const char *file, int line)
{
    if (got == want) {
        passed++;
        return true;
    }
    fail_head(what, file, line);
    test_say(" = ");
    test_say_int(got);
    test_say(", want ");
    test_say_int(want);
    test_say("\r\n");
    return false;
}

bool check_str(const char *got, const char *want, const char *what, const char *file, int line)
{
    if (got && want ? strcmp(got, want) == 0 : got == want) {
        passed++;
        return true;
    }
    fail_head(what, file, line);
    test_say(" = ");
    if (got) {
        test_say("\"");
        say_escaped(got, strlen(got));
        test_say("\"");
    } else
        test_say("NULL");
    test_say(", want ");
    if (want) {
        test_say("\"");
        say_escaped(want, strlen(want));
        test_say("\"");
    } else
        test_say("NULL");
    test_say("\r\n");
    return false;
}

bool check_mem(const void *got, size_t got_len, const void *want, size_t want_len,
               const char *what, const char *file, int line)
{
    if (got_len == want_len && (got_len == 0 || memcmp(got, want, got_len) == 0)) {
        passed++;
        return true;
    }
    fail_head(what, file, line);
    test_say(" = \"");
    say_escaped((const char *)got, got ? got_len : 0);
    test_say("\", want \"");
    say_escaped((const char *)want, want_len);
    test_say("\"\r\n");
    return false;
}

int check_summary(void)
{
    test_say_int(passed);
    test_say(" passed, ");
    test_say_int(failed);
    test_say(" failed\r\n");
    return failed ? 1 : 0;
}

void test_set_env(const char *name, const char *value)
{
    size_t n = strlen(name), count = 0;
    for (char **e = environ; e && *e; e++)
        count++;
    char **v = (char **)malloc((count + 2) * sizeof *v);
    size_t k = 0;
    for (char **e = environ; e && *e; e++)
        if (!(strncmp(*e, name, n) == 0 && (*e)[n] == '='))
            v[k++] = *e;
    if (value) {
        char *entry = (char *)malloc(n + strlen(value) + 2);
        strcpy(entry, name);
        strcat(entry, "=");
        strcat(entry, value);
        v[k++] = entry;
    }
    v[k] = nullptr;
    environ = v;
}

bool test_write_file(const char *path, const void *data, size_t len)
{
    HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD w = 0;
    BOOL ok = len == 0 || WriteFile(h, data, (DWORD)len, &w, nullptr);
    CloseHandle(h);
    return ok && w == len;
}

char *test_read_file(const char *path, size_t *len)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD size = GetFileSize(h, nullptr);
    char *buf = (char *)malloc(size + 1);
    DWORD got = 0;
    if (buf && size)
        ReadFile(h, buf, size, &got, nullptr);
    CloseHandle(h);
    if (!buf)
        return nullptr;
    buf[got] = 0;
    if (len)
        *len = got;
    return buf;
}

// name (".exe" added when it has no extension) in the folder that the
// environment variable folder_var names; false when that is unset.
static bool program_in(const char *folder_var, const char *name, char *path, size_t size)
{
    char dir[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(folder_var, dir, sizeof dir);
    if (n == 0 || n >= sizeof dir)
        return false;
    // The folders are Linux paths; Wine shows the Linux root as drive Z:.
    size_t k = 0;
    if (dir[0] == '/') {
        path[k++] = 'Z';
        path[k++] = ':';
    }
    for (const char *p = dir; *p && k < size - 1; p++)
        path[k++] = *p == '/' ? '\\' : *p;
    if (k && k < size - 1)
        path[k++] = '\\';
    for (const char *p = name; *p && k < size - 5; p++)
        path[k++] = *p;
    const char *dot = strrchr(name, '.');
    if (!dot || strchr(dot, '\\')) {
        memcpy(path + k, ".exe", 4);
        k += 4;
    }
    path[k] = 0;
    return true;
}

const char *test_program(const char *name)
{
    static char path[MAX_PATH * 2];
    // The system's programs, then the helpers, then the test programs.
    static const char *const folders[] = { "ZQV_BIN", "ZQV_TOOLS", "ZQV_TESTS" };
    for (const char *folder : folders)
        if (program_in(folder, name, path, sizeof path) &&
            GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            return path;
    if (!program_in("ZQV_BIN", name, path, sizeof path))
        strncpy(path, name, sizeof path - 1);
    return path;
}

static HANDLE inheritable_file(const char *path, bool write)
{
    SECURITY_ATTRIBUTES sa = { sizeof sa, nullptr, TRUE };
    return CreateFileA(path, write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool run_child(const char *cmdline, const char *env_block, const char *input, size_t input_len,
               ChildResult *r)
{
    return run_child_prepared(cmdline, env_block, input, input_len, nullptr, nullptr, r);
}

const char *test_env_block(const char *const *entries)
{
    static char block[8192];
    size_t k = 0;
    for (; *entries; entries++) {
        size_t n = strlen(*entries);
        // Room for the entry, its NUL and the two closing NULs.
        if (k + n + 3 > sizeof block)
            break;
        memcpy(block + k, *entries, n + 1);
        k += n + 1;
    }
    block[k++] = 0;
    block[k] = 0;
    return block;
}

bool test_contains(const char *text, const char *needle)
{
    size_t n = strlen(needle);
    for (; text && *text; text++)
        if (strncmp(text, needle, n) == 0)
            return true;
    return n == 0;
}

const char *test_command(const char *program, const char *args, const char *more,
                         const char *third, const char *fourth)
{
    static char cmd[4096];
    const char *words[] = { args, more, third, fourth };
    size_t k = 0;
    bool fits = true;
    auto put = [&](const char *s) {
        for (; *s; s++) {
            if (k + 1 >= sizeof cmd) {
                fits = false;
                return;
            }
            cmd[k++] = *s;
        }
    };
    put("\"");
    put(test_program(program));
    put("\"");
    for (const char *w : words)
        if (w && *w) {
            put(" ");
            put(w);
        }
    cmd[k] = 0;
    // A cut command line would run some other case: it fails this one.
    if (!fits)
        check_true(false, "the command line fits test_command's buffer", __FILE__, __LINE__);
    return cmd;
}

bool run_child_prepared(const char *cmdline, const char *env_block, const char *input,
                        size_t input_len, ChildPrepare prepare, void *context, ChildResult *r)
{
    static int serial;
    char out_name[64] = "child_out_", err_name[64] = "child_err_", in_name[64] = "child_in_";
    char num[16];
    int n = ++serial, i = sizeof num - 1;
    num[i] = 0;
    do
        num[--i] = (char)('0' + n % 10);
    while ((n /= 10));
    strcat(out_name, num + i);
    strcat(err_name, num + i);
    strcat(in_name, num + i);
    test_write_file(in_name, input ? input : "", input ? input_len : 0);

    HANDLE in = inheritable_file(in_name, false);
    HANDLE out = inheritable_file(out_name, true);
    HANDLE err = inheritable_file(err_name, true);
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi;
    size_t len = strlen(cmdline);
    char *line = (char *)malloc(len + 1);
    memcpy(line, cmdline, len + 1);
    BOOL ok = CreateProcessA(nullptr, line, nullptr, nullptr, TRUE, prepare ? CREATE_SUSPENDED : 0,
                             (void *)env_block, nullptr, &si, &pi);
    if (ok && prepare) {
        prepare(&pi, context);
        ResumeThread(pi.hThread);
    }
    free(line);
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    memset(r, 0, sizeof *r);
    if (!ok) {
        r->exit_code = 0xFFFFFFFF;
        return false;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    r->exit_code = code;
    r->out = test_read_file(out_name, &r->out_len);
    r->err = test_read_file(err_name, &r->err_len);
    DeleteFileA(in_name);
    DeleteFileA(out_name);
    DeleteFileA(err_name);
    return true;
}

void child_result_free(ChildResult *r)
{
    free(r->out);
    free(r->err);
    r->out = r->err = nullptr;
}

void test_use_environ(const char *a, const char *b, const char *c)
{
    static char text[3][64];
    static char *list[4];
    const char *entries[] = { a, b, c };
    int n = 0;
    for (const char *e : entries)
        if (e) {
            lstrcpynA(text[n], e, sizeof text[n]);
            list[n] = text[n];
            n++;
        }
    list[n] = nullptr;
    environ = list;
}
