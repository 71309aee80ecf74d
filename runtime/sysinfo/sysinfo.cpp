// Temporary names, the working directory with its stored spelling and the
// drive entries, sysconf and uname.
#include <rt/sysinfo.h>
#include <rt/dir.h>
#include <rt/fd.h>
#include <rt/startup.h>
#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <windows.h>
#include <rt/path.h>
#include <rt/stat.h>
#include <rt/users.h>

static unsigned temp_counter;

void temp_name(char *place)
{
    static const char hex[] = "0123456789ABCDEF";
    unsigned pid = (unsigned)GetCurrentProcessId() & 0xFFFF;
    for (int i = 3; i >= 0; i--, pid >>= 4)
        place[i] = hex[pid & 15];
    place[4] = '.';
    unsigned n = temp_counter++ % 17576;
    place[7] = (char)('a' + n % 26);
    place[6] = (char)('a' + n / 26 % 26);
    place[5] = (char)('a' + n / 676);
    place[8] = 0;
}

int writable_directory(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
           (st.st_mode & (S_IWUSR | S_IXUSR)) == (S_IWUSR | S_IXUSR);
}

// tempnam only proposes a name that does not exist yet: a caller creating
// the file opens it with O_CREAT | O_EXCL and asks again on a clash.
char *tempnam(const char *directory, const char *prefix)
{
    const char *dir = directory;
    if (!writable_directory(dir)) {
        dir = getenv("TMPDIR");
        if (!writable_directory(dir)) {
            dir = rootdir_path("/tmp");
            if (!writable_directory(dir)) {
                dir = ".";
                if (!writable_directory(dir))
                    return nullptr;
            }
        }
    }
    if (!prefix)
        prefix = "";
    size_t pl = strlen(prefix);
    if (pl > 4)
        pl = 4;
    size_t dl = strlen(dir);
    char *name = (char *)malloc(dl + pl + 10);
    if (!name)
        return nullptr;
    char *p = name;
    for (size_t i = 0; i < dl; i++)
        *p++ = dir[i] == '\\' ? '/' : dir[i];
    if (dl == 0 || !is_path_separator(dir[dl - 1]))
        *p++ = '/';
    memcpy(p, prefix, pl);
    p += pl;
    struct stat st;
    do
        temp_name(p);
    while (stat(name, &st) == 0);
    return name;
}

static bool same_ignoring_case(const char *a, const char *b, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i]))
            return false;
    return true;
}

// Replaces each component of an absolute path by its spelling on disk.
static void stored_spelling(char *path)
{
    size_t len = strlen(path);
    size_t i = 0;
    if (len >= 2 && path[1] == ':') {
        i = 2;
    } else if (is_path_separator(path[0]) && is_path_separator(path[1])) {
        // Server and share stay as written.
        i = 2;
        for (int parts = 0; parts < 2 && i < len; parts++) {
            while (i < len && !is_path_separator(path[i]))
                i++;
            if (parts == 0 && i < len)
                i++;
        }
    }
    while (i < len) {
        while (i < len && is_path_separator(path[i]))
            i++;
        size_t start = i;
        while (i < len && !is_path_separator(path[i]))
            i++;
        if (i == start)
            break;
        char saved = path[i];
        path[i] = 0;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(path, &fd);
        path[i] = saved;
        if (h == INVALID_HANDLE_VALUE)
            continue;
        FindClose(h);
        size_t n = i - start;
        if (strlen(fd.cFileName) == n && same_ignoring_case(fd.cFileName, path + start, n))
            memcpy(path + start, fd.cFileName, n);
    }
}

char *getcwd(char *buffer, size_t size)
{
    char *buf = buffer;
    if (!buf) {
        if (size < MAX_PATH + 1)
            size = MAX_PATH + 1;
        buf = (char *)malloc(size);
        if (!buf) {
            errno = ENOMEM;
            return nullptr;
        }
    }
    DWORD n = GetCurrentDirectoryA((DWORD)size, buf);
    if (n == 0 || n >= size) {
        if (n == 0)
            errno_from_win32();
        else
            errno = ERANGE;
        if (!buffer)
            free(buf);
        return nullptr;
    }
    stored_spelling(buf);
    name_for_volume(buf, buf);
    return buf;
}

int chdir(const char *path)
{
    size_t len = strlen(path);
    if (len > MAX_PATH) {
        errno = ENAMETOOLONG;
        return -1;
    }
    char dir[MAX_PATH + 1];
    memcpy(dir, path, len + 1);
    if (len >= 2 && dir[1] == ':' && dir[0] >= 'a' && dir[0] <= 'z')
        dir[0] = (char)(dir[0] - 'a' + 'A');
    if (!SetCurrentDirectoryA(dir))
        return errno_from_win32();
    char now[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryA(sizeof now, now);
    // Command interpreters keep each drive's directory in "=X:".
    if (n >= 2 && n < sizeof now && now[1] == ':') {
        char name[4] = { '=', now[0], ':', 0 };
        set_drive_directory(name, now);
    }
    return 0;
}

long sysconf(int index)
{
    struct Limit {
        int first, last;
        long value;
    };
    static const Limit limits[] = {
        { 1, 1, 16300 }, { 2, 2, 25 }, { 3, 3, 100 }, { 5, 5, 20 }, { 6, 7, -1 },
        { 8, 8, 199009 }, { 9, 9, 16 }, { 10, 10, 3 }, { 20, 20, 32767 }, { 21, 21, 32768 },
        { 22, 22, 32767 }, { 23, 23, 2048 }, { 24, 24, 2 }, { 25, 25, 32 }, { 26, 26, 2048 },
        { 27, 27, 255 }, { 28, 29, 199209 }, { 30, 34, 1 }, { 40, 42, 1 },
    };
    if (index == 4)
        return system_is_nt() ? 100 : 0;
    for (const Limit &l : limits)
        if (index >= l.first && index <= l.last)
            return l.value;
    errno = EINVAL;
    return -1;
}

// Decimal digits of v, at least width of them, into out.
static void put_decimal(char *out, unsigned v, int width)
{
    char tmp[12];
    int n = 0;
    do
        tmp[n++] = (char)('0' + v % 10);
    while ((v /= 10) && n < 11);
    while (n < width)
        tmp[n++] = '0';
    while (n)
        *out++ = tmp[--n];
    *out = 0;
}

int uname(struct utsname *u)
{
    DWORD v = GetVersion();
    memset(u, 0, sizeof *u);
    strcpy(u->sysname, system_is_nt() ? "Windows_NT" : "Windows_95");
    put_decimal(u->release, v & 0xFF, 1);
    put_decimal(u->version, (v >> 8) & 0xFF, 2);
    DWORD n = sizeof u->nodename;
    if (!GetComputerNameA(u->nodename, &n))
        u->nodename[0] = 0;
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    put_decimal(u->machine, si.dwProcessorType % 100000000u, 1);
    return 0;
}
