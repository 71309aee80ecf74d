// rename, utime, chown, chmod, mkdir and rmdir over the Win32 file
// functions, the stored spelling of a name, and DOS date and time conversion.
#include <rt/fileops.h>
#include <rt/dir.h>
#include <rt/fd.h>
#include <rt/sysinfo.h>
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <windows.h>
#include <rt/path.h>
#include <rt/stat.h>
#include <rt/users.h>
#include <rt/win32.h>

// 1980-01-01 00:00:00 UTC: the time stat reports for one it cannot convert.
constexpr time_t DOS_EPOCH = 315532800;

void time_to_dos(time_t t, unsigned short *date, unsigned short *time)
{
    if (t == DOS_EPOCH) {
        *date = 0;
        *time = 0;
        return;
    }
    if (t < DOS_EPOCH)
        t = DOS_EPOCH;
    unsigned long secs = (unsigned long)t;
    unsigned long days = secs / 86400, rest = secs % 86400;
    // Civil date from the day count, in 400-year eras starting 0000-03-01.
    long z = (long)days + 719468;
    long era = z / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long day = doy - (153 * mp + 2) / 5 + 1;
    long month = mp < 10 ? mp + 3 : mp - 9;
    long year = yoe + era * 400 + (month <= 2);
    *date = (unsigned short)((year - 1980) << 9 | month << 5 | day);
    *time = (unsigned short)((rest / 3600) << 11 | (rest / 60 % 60) << 5 | (rest % 60) / 2);
}

void time_to_filetime(time_t t, FILETIME *f)
{
    unsigned short date, time;
    time_to_dos(t, &date, &time);
    FILETIME ft;
    if (DosDateTimeToFileTime(date, time, &ft))
        *f = ft;
}

// A file index of 0 is none: a volume without indexes, as on Windows 95.
static bool indexed(const FileIdentity &f) { return (f.index_high | f.index_low) != 0; }

static bool same_identity(const FileIdentity &a, const FileIdentity &b)
{
    return a.volume == b.volume && a.index_high == b.index_high && a.index_low == b.index_low;
}

// Do the two existing paths name the same file (another case, a short-name
// alias, a hard link, a symbolic link)?
int same_file(const char *a, const char *b)
{
    int saved = errno;
    FileIdentity ia, ib;
    bool found_a = file_identity(a, &ia) == 0;
    bool found_b = found_a && file_identity(b, &ib) == 0;
    errno = saved;
    if (!found_a)
        return 0;
    if (found_b && indexed(ia) && indexed(ib) && same_identity(ia, ib))
        return 1;
    // Without file indexes (Windows 95) compare the full long names.
    char fa[MAX_PATH], fb[MAX_PATH];
    DWORD na = GetFullPathNameA(a, sizeof fa, fa, nullptr);
    DWORD nb = GetFullPathNameA(b, sizeof fb, fb, nullptr);
    if (!na || !nb || na >= sizeof fa || nb >= sizeof fb)
        return 0;
    GetLongPathNameA(fa, fa, sizeof fa);
    GetLongPathNameA(fb, fb, sizeof fb);
    return lstrcmpiA(fa, fb) == 0;
}

int fd_same_file(int fd, const char *path)
{
    void *h = fd_handle(fd);
    if (h == FD_FREE || h == FD_ABSENT || GetFileType((HANDLE)h) != FILE_TYPE_DISK)
        return 0;
    int saved = errno;
    FileIdentity ia, ib;
    bool same = false;
    if (file_identity(path, &ib) == 0 && indexed(ib)) {
        if (handle_identity(h, &ia) == 0 && indexed(ia)) {
            same = same_identity(ia, ib);
        } else {
            // Wine answers GetFileInformationByHandle only for handles it
            // opened by name, not for a standard handle made from a Linux
            // descriptor; the internal index alone is what it can still
            // tell (docs/platform.md).
            unsigned long long index;
            same = file_internal_index(h, &index) &&
                   index == ((unsigned long long)ib.index_high << 32 | ib.index_low);
        }
    }
    errno = saved;
    return same;
}

// Windows 95 has no replacing move: the target is moved aside first and
// removed only once the move has succeeded, else put back.
static BOOL move_replacing_95(const char *old_path, const char *new_path)
{
    size_t n = strlen(new_path);
    char *aside = (char *)malloc(n + 10);
    if (!aside) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    memcpy(aside, new_path, n + 1);
    size_t dir = n;
    while (dir > 0 && !is_path_separator(aside[dir - 1]) && aside[dir - 1] != ':')
        dir--;
    for (int tries = 0; tries < 100; tries++) {
        temp_name(aside + dir);
        if (GetFileAttributesA(aside) == INVALID_FILE_ATTRIBUTES)
            break;
    }
    BOOL ok = MoveFileA(new_path, aside);
    if (ok) {
        ok = MoveFileA(old_path, new_path);
        DWORD err = GetLastError();
        if (ok) {
            SetFileAttributesA(aside, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(aside);
        } else {
            MoveFileA(aside, new_path);
            SetLastError(err);
        }
    }
    free(aside);
    return ok;
}

constexpr RenameCalls real_rename_calls = { MoveFileExA, GetFileAttributesA, SetFileAttributesA };
RenameCalls rename_calls = real_rename_calls;

// Windows NT refuses to replace a read-only file (access denied), where the
// classic replace would have removed the target first.  The attribute is
// cleared for one more try and put back when that fails too.  False with
// the first error kept when the target is no read-only file.
static BOOL move_over_read_only(const char *old_path, const char *new_path, DWORD flags)
{
    DWORD err = GetLastError();
    DWORD target = rename_calls.get_file_attributes(new_path);
    if (target == INVALID_FILE_ATTRIBUTES ||
        (target & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != FILE_ATTRIBUTE_READONLY) {
        SetLastError(err);
        return FALSE;
    }
    DWORD writable = target & ~FILE_ATTRIBUTE_READONLY;
    if (!rename_calls.set_file_attributes(new_path, writable ? writable : FILE_ATTRIBUTE_NORMAL)) {
        SetLastError(err);
        return FALSE;
    }
    if (rename_calls.move_file_ex(old_path, new_path, flags))
        return TRUE;
    err = GetLastError();
    rename_calls.set_file_attributes(new_path, target);
    SetLastError(err);
    return FALSE;
}

int rename(const char *old_path, const char *new_path)
{
    if (drive_number(old_path) != drive_number(new_path)) {
        errno = EXDEV;
        return -1;
    }
    DWORD old_attr = GetFileAttributesA(old_path);
    if (old_attr == INVALID_FILE_ATTRIBUTES)
        return errno_from_win32();
    if (GetFileAttributesA(new_path) != INVALID_FILE_ATTRIBUTES && same_file(old_path, new_path))
        return 0;
    BOOL ok;
    if (system_is_nt()) {
        // One call: the target is replaced only when the move succeeds.
        bool directory = (old_attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
        DWORD flags = directory ? 0 : MOVEFILE_REPLACE_EXISTING;
        ok = rename_calls.move_file_ex(old_path, new_path, flags);
        if (!ok && !directory && GetLastError() == ERROR_ACCESS_DENIED)
            ok = move_over_read_only(old_path, new_path, flags);
    } else {
        ok = MoveFileA(old_path, new_path);
        DWORD err = GetLastError();
        if (!ok && (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS ||
                    err == ERROR_FILE_NOT_FOUND) &&
            !(old_attr & FILE_ATTRIBUTE_DIRECTORY) &&
            GetFileAttributesA(new_path) != INVALID_FILE_ATTRIBUTES)
            ok = move_replacing_95(old_path, new_path);
    }
    return ok ? 0 : errno_from_win32();
}

static time_t current_time(void)
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    unsigned long long t = ((unsigned long long)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    return (time_t)(t / 10000000ULL - 11644473600ULL);
}

static bool filetime_set(const FILETIME *f) { return f->dwLowDateTime | f->dwHighDateTime; }

int utime(const char *path, const struct utimbuf *times)
{
    FILETIME access = {}, modified = {};
    time_t at = times ? times->actime : current_time();
    time_t mt = times ? times->modtime : current_time();
    time_to_filetime(at, &access);
    time_to_filetime(mt, &modified);
    // A zero time (one that has no DOS form) leaves that time as it is.
    const FILETIME *pa = filetime_set(&access) ? &access : nullptr;
    const FILETIME *pm = filetime_set(&modified) ? &modified : nullptr;

    DWORD attr = GetFileAttributesA(path);
    if (attr == INVALID_FILE_ATTRIBUTES)
        return errno_from_win32();
    if (attr & FILE_ATTRIBUTE_DIRECTORY) {
        HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return errno_from_win32();
        BOOL ok = SetFileTime(h, nullptr, pa, pm);
        DWORD err = GetLastError();
        CloseHandle(h);
        return ok ? 0 : errno_from_code(err);
    }
    bool read_only = (attr & FILE_ATTRIBUTE_READONLY) != 0;
    if (read_only && !SetFileAttributesA(path, attr & ~FILE_ATTRIBUTE_READONLY))
        return errno_from_win32();
    int result = 0;
    int fd = open(path, O_WRONLY);
    if (fd < 0) {
        result = -1;
    } else {
        if (!SetFileTime((HANDLE)fd_handle(fd), nullptr, pa, pm))
            result = errno_from_win32();
        close(fd);
    }
    if (read_only) {
        int saved = errno;
        SetFileAttributesA(path, attr);
        errno = saved;
    }
    return result;
}

// The security calls of chown are bound from advapi32 on first use, as the
// users module binds its own: imported, advapi32 would be loaded by every
// program that links chown (uncompress, zcat) and take the address the
// shell heap wants (see docs/platform.md).
static DllEntry security_entries[] = {
    { "GetFileSecurityA", nullptr },
    { "SetFileSecurityA", nullptr },
    { "GetSecurityDescriptorOwner", nullptr },
    { "GetSecurityDescriptorGroup", nullptr },
    { "SetSecurityDescriptorOwner", nullptr },
    { "SetSecurityDescriptorGroup", nullptr },
    { "InitializeSecurityDescriptor", nullptr },
    { "EqualSid", nullptr },
    { nullptr, nullptr },
};

// Below, up to the end of chown, each name stands for its bound entry, so
// the code reads as the plain calls; chown binds the table before any call.
template <typename Fn> static Fn security_call(int which) { return (Fn)security_entries[which].address; }
#define SECURITY_CALL(name, which) security_call<decltype(&name)>(which)
#define GetFileSecurityA SECURITY_CALL(GetFileSecurityA, 0)
#define SetFileSecurityA SECURITY_CALL(SetFileSecurityA, 1)
#define GetSecurityDescriptorOwner SECURITY_CALL(GetSecurityDescriptorOwner, 2)
#define GetSecurityDescriptorGroup SECURITY_CALL(GetSecurityDescriptorGroup, 3)
#define SetSecurityDescriptorOwner SECURITY_CALL(SetSecurityDescriptorOwner, 4)
#define SetSecurityDescriptorGroup SECURITY_CALL(SetSecurityDescriptorGroup, 5)
#define InitializeSecurityDescriptor SECURITY_CALL(InitializeSecurityDescriptor, 6)
#define EqualSid SECURITY_CALL(EqualSid, 7)

// The owner and group as they stand, for chown to compare with.
static PSECURITY_DESCRIPTOR current_security(const char *path)
{
    DWORD need = 0;
    SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;
    GetFileSecurityA(path, what, nullptr, 0, &need);
    if (!need)
        return nullptr;
    PSECURITY_DESCRIPTOR sd = malloc(need);
    if (sd && !GetFileSecurityA(path, what, sd, need, &need)) {
        free(sd);
        sd = nullptr;
    }
    return sd;
}

int chown(const char *path, uid_t uid, gid_t gid)
{
    // Id 0 is the null SID, which is never written: that part stays as it is.
    PSID owner = uid ? (PSID)sid_table_sid(uid) : nullptr;
    PSID group = gid ? (PSID)sid_table_sid(gid) : nullptr;
    if ((uid && !owner) || (gid && !group))
        return -1;
    if (!load_dll_entries("advapi32.dll", security_entries))
        return -1;
    PSECURITY_DESCRIPTOR now = current_security(path);
    if (now) {
        PSID cur;
        BOOL defaulted;
        if (owner && GetSecurityDescriptorOwner(now, &cur, &defaulted) && cur && EqualSid(cur, owner))
            owner = nullptr;
        if (group && GetSecurityDescriptorGroup(now, &cur, &defaulted) && cur && EqualSid(cur, group))
            group = nullptr;
        free(now);
    }
    // Nothing to write, but a file that is not there is still an error.
    if (!owner && !group)
        return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? 0 : errno_from_win32();
    SECURITY_DESCRIPTOR sd;
    SECURITY_INFORMATION what = 0;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    if (owner) {
        SetSecurityDescriptorOwner(&sd, owner, FALSE);
        what |= OWNER_SECURITY_INFORMATION;
    }
    if (group) {
        SetSecurityDescriptorGroup(&sd, group, FALSE);
        what |= GROUP_SECURITY_INFORMATION;
    }
    set_privilege("SeTakeOwnershipPrivilege", 1);
    BOOL ok = SetFileSecurityA(path, what, &sd);
    DWORD err = GetLastError();
    set_privilege("SeTakeOwnershipPrivilege", 0);
    return ok ? 0 : errno_from_code(err);
}

#undef GetFileSecurityA
#undef SetFileSecurityA
#undef GetSecurityDescriptorOwner
#undef GetSecurityDescriptorGroup
#undef SetSecurityDescriptorOwner
#undef SetSecurityDescriptorGroup
#undef InitializeSecurityDescriptor
#undef EqualSid
#undef SECURITY_CALL

int chmod(const char *path, mode_t mode)
{
    DWORD old = GetFileAttributesA(path);
    if (old == INVALID_FILE_ATTRIBUTES)
        return errno_from_win32();
    DWORD now = attributes_from_mode(mode);
    DWORD settable = now & ~FILE_ATTRIBUTE_COMPRESSED;
    if (!SetFileAttributesA(path, settable ? settable : FILE_ATTRIBUTE_NORMAL))
        return errno_from_win32();
    if ((old ^ now) & FILE_ATTRIBUTE_COMPRESSED) {
        HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return errno_from_win32();
        USHORT format = (now & FILE_ATTRIBUTE_COMPRESSED) ? COMPRESSION_FORMAT_DEFAULT
                                                          : COMPRESSION_FORMAT_NONE;
        DWORD got;
        BOOL ok = DeviceIoControl(h, FSCTL_SET_COMPRESSION, &format, sizeof format, nullptr, 0,
                                  &got, nullptr);
        DWORD err = GetLastError();
        CloseHandle(h);
        if (!ok)
            return errno_from_code(err);
    }
    return 0;
}

char *on_disk_name(char *path)
{
    if (volume_case_fold(path) == VOLUME_FOLDS_CASE) {
        for (char *p = path; *p; p++)
            *p = (char)tolower((unsigned char)*p);
        return nullptr;
    }
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(path, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    FindClose(h);
    size_t len = strlen(path), start = len;
    while (start > 0 && !is_path_separator(path[start - 1]) && path[start - 1] != ':')
        start--;
    size_t stored = strlen(fd.cFileName);
    if (stored <= len - start) {
        memcpy(path + start, fd.cFileName, stored + 1);
        return nullptr;
    }
    char *r = (char *)malloc(start + stored + 1);
    if (!r)
        return nullptr;
    memcpy(r, path, start);
    memcpy(r + start, fd.cFileName, stored + 1);
    return r;
}

// The mode is not used: a new directory takes the security of its parent.
// Creation fails when the name exists, so a caller that makes a directory
// of its own knows that nothing was planted in it.
extern "C" int mkdir(const char *path, mode_t)
{
    if (CreateDirectoryA(path, nullptr))
        return 0;
    return errno_from_win32();
}

extern "C" int rmdir(const char *path)
{
    if (RemoveDirectoryA(path))
        return 0;
    return errno_from_win32();
}
