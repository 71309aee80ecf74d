// The child environment block and the ArgBlock, seen from a parent: the
// order of the entries, the one search-path entry, and an exact vector that
// reaches a child whatever its command line says.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <rt/argblock.h>
#include <rt/startup.h>
#include <rt/users.h>
#include <windows.h>

// A block as text, entries joined by "|", for readable comparisons.
static void block_text(const char *block, char *out)
{
    out[0] = 0;
    for (const char *p = block; *p; p += strlen(p) + 1) {
        if (out[0])
            strcat(out, "|");
        strcat(out, p);
    }
}

struct EnvCase {
    const char *name;
    const char *entries[8];
    int nt;
    const char *want;   // after the drive entries
};

static const EnvCase env_cases[] = {
    { "issue order", { "B=1", "a=2", "A=3", "path=/x", "PATH=/p" }, 1,
      "a=2|A=3|B=1|Path=/p|ZQVARGS=00001f2c" },
    { "case ties by bytes", { "a=1", "A=1" }, 1, "A=1|a=1|ZQVARGS=00001f2c" },
    { "underscore after letters", { "_X=1", "zz=1", "a=1", "!A=1" }, 1,
      "!A=1|a=1|ZQVARGS=00001f2c|zz=1|_X=1" },
    { "Path alone on NT", { "Path=/q", "C=3" }, 1, "C=3|Path=/q|ZQVARGS=00001f2c" },
    { "PATH wins over Path", { "Path=/q", "PATH=/p" }, 1, "Path=/p|ZQVARGS=00001f2c" },
    { "other spellings dropped", { "path=/x", "pATH=/y" }, 1, "ZQVARGS=00001f2c" },
    { "stale ZQVARGS dropped", { "ZQVARGS=deadbeef", "zqvargs=1", "K=v" }, 1,
      "K=v|ZQVARGS=00001f2c" },
    { "95 keeps PATH", { "PATH=/p", "Path=/q", "a=1" }, 0, "a=1|PATH=/p|ZQVARGS=00001f2c" },
    { "95 drops Path alone", { "Path=/q", "a=1" }, 0, "a=1|ZQVARGS=00001f2c" },
    { "prefix sorts first", { "AB=1", "A=2", "A_=3" }, 1, "A=2|AB=1|A_=3|ZQVARGS=00001f2c" },
};

static void test_environment_block(void)
{
    char **saved = drive_entries;
    static char d1[] = "=D:=D:\\work", d2[] = "=C:=C:\\";
    char *drives[] = { d1, d2, nullptr };   // their own order, not sorted
    drive_entries = drives;
    for (const EnvCase &c : env_cases) {
        test_case(c.name);
        char *envp[9] = {};
        int n = 0;
        for (; n < 8 && c.entries[n]; n++)
            envp[n] = (char *)c.entries[n];
        char *block = environment_block(envp, (void *)0x1f2c, c.nt);
        CHECK(block != nullptr);
        if (!block)
            continue;
        char text[512], want[512];
        block_text(block, text);
        strcpy(want, "=D:=D:\\work|=C:=C:\\|");
        strcat(want, c.want);
        CHECK_STR(text, want);
        free(block);
    }

    test_case("layout and the _bug_ entry");
    char *envp[] = { (char *)"A=1", nullptr };
    drive_entries = nullptr;
    char *block = environment_block(envp, nullptr, 1);
    CHECK_MEM(block, 5, "A=1\0\0", 5);
    CHECK_EQ(environment_block_length(block), 4);
    environment_block_add_bug(block);
    CHECK_MEM(block, 14, "A=1\0_bug_=x\0\0", 14);
    CHECK_EQ(environment_block_length(block), 12);
    free(block);

    test_case("build_environment on this system");
    drive_entries = drives;
    char *envp2[] = { (char *)"PATH=/p", (char *)"b=2", nullptr };
    block = build_environment(envp2, (void *)0xabc);
    char text[256];
    block_text(block, text);
    bool nt = system_is_nt();
    CHECK_STR(text, nt ? "=D:=D:\\work|=C:=C:\\|b=2|Path=/p|ZQVARGS=00000abc"
                       : "=D:=D:\\work|=C:=C:\\|b=2|PATH=/p|ZQVARGS=00000abc");
    free(block);
    drive_entries = saved;
    test_case(nullptr);
}

// Starts showargs with the given command line, suspended, with a block for
// vec; stale gives it a block that names another process.  Returns what
// showargs printed (heap).
static char *run_with_block(const char *cmdline, int argc, char *const *vec, bool stale)
{
    ArgBlockMapping m;
    if (argblock_create(argc, vec, 0, &m) != 0)
        return nullptr;
    char *env = build_environment(nullptr, m.handle);
    SECURITY_ATTRIBUTES sa = { sizeof sa, nullptr, TRUE };
    HANDLE out = CreateFileA("child.out", GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = out;
    char line[1024];
    strcpy(line, cmdline);
    PROCESS_INFORMATION other;
    PROCESS_INFORMATION *pi = stale ? &other : (PROCESS_INFORMATION *)m.view;
    if (stale)
        *(DWORD *)(m.view + ARGBLOCK_PID_OFFSET) = GetCurrentProcessId();
    BOOL ok = CreateProcessA(test_program("showargs"), line, nullptr, nullptr, TRUE,
                             CREATE_SUSPENDED, env, nullptr, &si, pi);
    free(env);
    CloseHandle(out);
    char *text = nullptr;
    if (ok) {
        HANDLE process = pi->hProcess, thread = pi->hThread;
        CHECK(stale || *(DWORD *)(m.view + ARGBLOCK_PID_OFFSET) == pi->dwProcessId);
        ResumeThread(thread);
        WaitForSingleObject(process, 30000);
        CloseHandle(thread);
        CloseHandle(process);
        size_t n;
        text = test_read_file("child.out", &n);
    }
    argblock_release(&m);
    return text;
}

static void test_exact_vector(void)
{
    test_case("exact vector");
    char *vec[] = { (char *)"showargs", (char *)"", (char *)"a b", (char *)"say \"hi\"",
                    (char *)"*", (char *)" ", (char *)"'q'", (char *)"back\\slash\\" };
    char *got = run_with_block("showargs wrong words *", 8, vec, false);
    CHECK_STR(got, "8\n[showargs]\n[]\n[a b]\n[say \"hi\"]\n[*]\n[ ]\n['q']\n[back\\slash\\]\n");
    free(got);

    test_case("empty vector");
    got = run_with_block("showargs ignored", 0, vec, false);
    CHECK_STR(got, "0\n");
    free(got);

    test_case("block of another process");
    got = run_with_block("showargs from line", 2, vec, true);
    CHECK_STR(got, "3\n[showargs]\n[from]\n[line]\n");
    free(got);
    test_case(nullptr);
}

int main(int, char **, char **)
{
    test_environment_block();
    test_exact_vector();
    return check_summary();
}
