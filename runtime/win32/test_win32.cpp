// Win32 helpers: binding entry tables from system libraries, wide and narrow
// conversion, environment expansion and registry values.  Run as
// "test_win32 regexpand" (from test_win32_reg.sh) it reads a REG_EXPAND_SZ
// value that `wine reg add` stored.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <errno.h>
#include <rt/win32.h>
#include <rt/owner_lock.h>
#include <windows.h>

static const char TEST_KEY[] = "Software\\ZqvTest\\i5";

static void test_entries(void)
{
    DllEntry table[] = { { "GetFileVersionInfoSizeA", nullptr }, { "VerQueryValueA", nullptr },
                         { nullptr, nullptr } };
    CHECK_EQ(load_dll_entries("version.dll", table), 1);
    HMODULE m = GetModuleHandleA("version.dll");
    CHECK(m != nullptr);
    CHECK(table[0].address == (void *)GetProcAddress(m, "GetFileVersionInfoSizeA"));
    CHECK(table[1].address == (void *)GetProcAddress(m, "VerQueryValueA"));
    // Loaded from the system directory by its full path.
    char sys[MAX_PATH], file[MAX_PATH];
    GetSystemDirectoryA(sys, sizeof sys);
    GetModuleFileNameA(m, file, sizeof file);
    CHECK(CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, file, (int)strlen(sys), sys,
                         (int)strlen(sys)) == CSTR_EQUAL);

    test_case("bound once");
    table[1].address = (void *)table;
    CHECK_EQ(load_dll_entries("version.dll", table), 1);
    CHECK(table[1].address == (void *)table);

    test_case("missing entry");
    DllEntry partial[] = { { "GetTickCount", nullptr }, { "NoSuchEntryZqv", nullptr },
                           { nullptr, nullptr } };
    CHECK_EQ(load_dll_entries("kernel32", partial), 0);
    CHECK(partial[0].address == nullptr);
    CHECK_EQ(errno, ERROR_PROC_NOT_FOUND);
    CHECK_EQ(load_dll_entries("kernel32", partial), 0);   // tried again, not remembered
    partial[1].name = "GetVersion";
    CHECK_EQ(load_dll_entries("kernel32", partial), 1);
    CHECK(partial[1].address != nullptr);

    test_case("missing library");
    DllEntry none[] = { { "X", nullptr }, { nullptr, nullptr } };
    CHECK_EQ(load_dll_entries("nosuchlibzqv.dll", none), 0);
    CHECK_EQ(errno, ERROR_MOD_NOT_FOUND);
    test_case(nullptr);

    static const char *const names[][2] = {
        { "netapi32.dll", "\\netapi32.dll" }, { "ntdll", "\\ntdll.dll" },
    };
    for (const auto &c : names) {
        test_case(c[0]);
        char want[MAX_PATH + 32];
        strcpy(want, sys);
        strcat(want, c[1]);
        char *p = system_library_path(c[0]);
        CHECK_STR(p, want);
        free(p);
    }
    char *p = system_library_path("c:\\x\\y.dll");
    CHECK_STR(p, "c:\\x\\y.dll");
    free(p);
    test_case(nullptr);
}

static void test_conversion(void)
{
    wchar_t *w = to_wide_alloc("");
    CHECK(w && w[0] == 0);
    free(w);
    w = to_wide_alloc("abc");
    CHECK(w && wcscmp(w, L"abc") == 0);
    char *n = to_narrow_alloc(w);
    CHECK_STR(n, "abc");
    free(w);
    free(n);
    n = to_narrow_alloc(L"");
    CHECK_STR(n, "");
    free(n);
    errno = 0;
    CHECK(to_wide_alloc(nullptr) == nullptr);
    CHECK_EQ(errno, 1);
    CHECK(to_narrow_alloc(nullptr) == nullptr);
}

static void expected_expansion(char *out, const char *tail)
{
    GetEnvironmentVariableA("SystemRoot", out, MAX_PATH);
    strcat(out, tail);
}

static void test_expand(void)
{
    char want[MAX_PATH + 16];
    expected_expansion(want, "\\x");
    char *x = expand_env_alloc("%SystemRoot%\\x");
    CHECK_STR(x, want);
    free(x);
    x = expand_env_alloc("%NoSuchVariableZqv%");
    CHECK_STR(x, "%NoSuchVariableZqv%");
    free(x);
    x = expand_env_alloc("");
    CHECK_STR(x, "");
    free(x);
}

static void test_registry(void)
{
    HKEY k;
    CHECK_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, TEST_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &k, nullptr), 0);
    // Stored without a terminator: the value comes back terminated anyway.
    RegSetValueExA(k, "Bare", 0, REG_SZ, (const BYTE *)"abcXYZ", 3);
    RegSetValueExA(k, "Plain", 0, REG_SZ, (const BYTE *)"hello", 6);
    RegSetValueExA(k, "Expand", 0, REG_EXPAND_SZ, (const BYTE *)"%SystemRoot%\\y", 15);
    DWORD word = 0x12345678;
    RegSetValueExA(k, "Word", 0, REG_DWORD, (const BYTE *)&word, 4);
    RegCloseKey(k);

    unsigned long type = 0, size = 0;
    char *v = (char *)registry_value_alloc(HKEY_CURRENT_USER, TEST_KEY, "Bare", &type, &size);
    CHECK_STR(v, "abc");
    CHECK_EQ(type, REG_SZ);
    free(v);
    v = (char *)registry_value_alloc(HKEY_CURRENT_USER, TEST_KEY, "Plain", &type, &size);
    CHECK_STR(v, "hello");
    CHECK_EQ(size, 6);
    CHECK_EQ(errno, 0);
    free(v);
    char want[MAX_PATH + 16];
    expected_expansion(want, "\\y");
    v = (char *)registry_value_alloc(HKEY_CURRENT_USER, TEST_KEY, "Expand", &type, nullptr);
    CHECK_STR(v, want);
    CHECK_EQ(type, REG_EXPAND_SZ);
    free(v);
    unsigned *d = (unsigned *)registry_value_alloc(HKEY_CURRENT_USER, TEST_KEY, "Word", &type, &size);
    CHECK(d && *d == 0x12345678);
    CHECK_EQ(type, REG_DWORD);
    CHECK_EQ(size, 4);
    free(d);

    test_case("missing");
    errno = 0;
    CHECK(registry_value_alloc(HKEY_CURRENT_USER, TEST_KEY, "NoSuchValue", nullptr, nullptr) == nullptr);
    CHECK_EQ(errno, 2);
    errno = 0;
    CHECK(registry_value_alloc(HKEY_CURRENT_USER, "Software\\NoSuchKeyZqv", "x", nullptr, nullptr) == nullptr);
    CHECK_EQ(errno, 2);
    test_case(nullptr);
    RegDeleteKeyA(HKEY_CURRENT_USER, TEST_KEY);
}

// Two threads add to a counter in unlocked read-then-write steps; only
// the lock keeps every step.  The holder takes the lock again inside.
static OwnerLock counter_lock;
static volatile long counter;
enum { ADDS = 20000 };

static DWORD WINAPI add_under_lock(void *)
{
    for (int i = 0; i < ADDS; i++) {
        owner_lock_take(&counter_lock);
        owner_lock_take(&counter_lock);
        long seen = counter;
        if (i % 64 == 0)
            Sleep(0);
        counter = seen + 1;
        owner_lock_give(&counter_lock);
        owner_lock_give(&counter_lock);
    }
    return 0;
}

static void test_owner_lock(void)
{
    HANDLE other = CreateThread(nullptr, 0, add_under_lock, nullptr, 0, nullptr);
    CHECK(other != nullptr);
    add_under_lock(nullptr);
    WaitForSingleObject(other, INFINITE);
    CloseHandle(other);
    CHECK_EQ(counter, 2L * ADDS);
    CHECK_EQ(counter_lock.owner, 0L);
    // Reset frees a lock held by a thread that is gone.
    owner_lock_take(&counter_lock);
    counter_lock.owner = 1;
    owner_lock_reset(&counter_lock);
    owner_lock_take(&counter_lock);
    CHECK_EQ(counter_lock.owner, (long)GetCurrentThreadId());
    CHECK_EQ(counter_lock.depth, 1);
    owner_lock_give(&counter_lock);
    CHECK_EQ(counter_lock.owner, 0L);
}

int main(int argc, char **argv, char **)
{
    if (argc > 1 && strcmp(argv[1], "regexpand") == 0) {
        char want[MAX_PATH + 16];
        expected_expansion(want, "\\x");
        unsigned long type = 0;
        char *v = (char *)registry_value_alloc(HKEY_CURRENT_USER, "Software\\ZqvTest\\wine", "Expand",
                                               &type, nullptr);
        CHECK_STR(v, want);
        CHECK_EQ(type, REG_EXPAND_SZ);
        return check_summary();
    }
    test_entries();
    test_conversion();
    test_expand();
    test_registry();
    test_owner_lock();
    return check_summary();
}
