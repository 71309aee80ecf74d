// stat, fstat and access: Windows files in Unix terms.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>
#include <sys/stat.h>
#include <rt/fd.h>
#include <rt/stat.h>
#include <rt/users.h>
#include <rt/win32.h>
#include <rt/path.h>
#include <windows.h>

// The drive number of a full path: 1 for A to 26 for Z, 0 for a UNC path.
// Not drive_number: its module imports user32, which would move the shell
// heap off its first address in every program that calls stat.
static int full_path_drive(const char *full)
{
    char c = full[0];
    if (full[1] != ':')
        return 0;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 1;
    return 0;
}

unsigned stat_options = STAT_OPTIONS_INITIAL;

enum { INO_ROOT = 2, INO_FILE = 3, FULL_PATH_MAX = 260, SERVER_NAME_MAX = 15 };

static mode_t mode_from_attributes(DWORD a)
{
    mode_t m = (a & FILE_ATTRIBUTE_DIRECTORY) ? S_IFDIR : S_IFREG;
    m |= (a & FILE_ATTRIBUTE_READONLY) ? 0555 : 0777;
    if (a & FILE_ATTRIBUTE_HIDDEN)
        m |= S_ISUID;
    if (a & FILE_ATTRIBUTE_SYSTEM)
        m |= S_ISGID;
    if (a & FILE_ATTRIBUTE_ARCHIVE)
        m |= S_ISVTX;
    if (a & FILE_ATTRIBUTE_READONLY)
        m |= S_IRDONLY;
    if (a & FILE_ATTRIBUTE_OFFLINE)
        m |= S_IOFFLINE;
    if (a & FILE_ATTRIBUTE_TEMPORARY)
        m |= S_ITEMPORARY;
    if (a & FILE_ATTRIBUTE_COMPRESSED)
        m |= S_ICOMPRESSED;
    return m;
}

int path_exists(const char *path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

time_t dos_to_time(unsigned date, unsigned time)
{
    static const short days_before[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
    int year = 1980 + (date >> 9), month = (date >> 5) & 15, day = date & 31;
    if (month < 1 || month > 12)
        month = 1;
    long days = (year - 1980) * 365L + ((year - 1980) + 3) / 4 + days_before[month - 1] + day - 1 +
                (year % 4 == 0 && month > 2) + 3652;
    int hours = time >> 11, minutes = (time >> 5) & 63, halves = time & 31;
    return ((days * 24 + hours) * 60 + minutes) * 60 + 2 * halves;
}

time_t filetime_to_time(const FILETIME *ft)
{
    WORD date, time;
    if (!FileTimeToDosDateTime(ft, &date, &time)) {
        date = (0 << 9) | (1 << 5) | 1;   // 1980-01-01
        time = 0;
    }
    return dos_to_time(date, time);
}

static DllEntry ntdll_entries[] = {
    { "ZwQueryInformationFile", nullptr },
    { nullptr, nullptr },
};

int file_internal_index(void *handle, unsigned long long *index)
{
    if (!load_dll_entries("ntdll.dll", ntdll_entries)) {
        errno = ERROR_NOT_SUPPORTED;
        return 0;
    }
    typedef long(__stdcall * Query)(HANDLE, void *, void *, ULONG, int);
    enum { FILE_INTERNAL_INFORMATION = 6 };
    ULONG_PTR status_block[2];
    *index = 0;
    long status = ((Query)ntdll_entries[0].address)(handle, status_block, index, sizeof *index,
                                                    FILE_INTERNAL_INFORMATION);
    if (status != 0) {
        errno = (int)status;
        return 0;
    }
    return 1;
}

unsigned file_internal_id(void *handle)
{
    unsigned long long index;
    return file_internal_index(handle, &index) ? (unsigned)(index & 0xFFFF) : 0xFFFF;
}

// --- path_server

static char server_name[SERVER_NAME_MAX + 1];

static const char *server_of_unc(const char *unc)
{
    const char *s = unc + 2;
    size_t n = 0;
    while (s[n] && !is_path_separator(s[n]) && n < SERVER_NAME_MAX)
        n++;
    memcpy(server_name, s, n);
    server_name[n] = 0;
    return server_name;
}

const char *path_server(const char *path)
{
    static char cached_drive;
    static char cached_server[SERVER_NAME_MAX + 1];
    static bool cached_remote;
    char cwd[FULL_PATH_MAX + 1];
    if (!path || (!(is_path_separator(path[0]) && is_path_separator(path[1])) && !(path[0] && path[1] == ':'))) {
        DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
        if (!n || n >= sizeof cwd)
            return nullptr;
        path = cwd;
    }
    if (is_path_separator(path[0]) && is_path_separator(path[1]))
        return server_of_unc(path);
    if (!(path[0] && path[1] == ':'))
        return nullptr;
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z')
        letter -= 32;
    if (letter != cached_drive) {
        char root[4] = { letter, ':', '\\', 0 };
        cached_remote = false;
        if (security_calls.get_drive_type(root) == DRIVE_REMOTE) {
            char drive[3] = { letter, ':', 0 }, remote[FULL_PATH_MAX];
            unsigned long len = sizeof remote;
            if (security_calls.wnet_get_connection(drive, remote, &len) == NO_ERROR &&
                is_path_separator(remote[0]) && is_path_separator(remote[1])) {
                server_of_unc(remote);
                strcpy(cached_server, server_name);
                cached_remote = true;
            }
        }
        cached_drive = letter;
    }
    if (!cached_remote)
        return nullptr;
    strcpy(server_name, cached_server);
    return server_name;
}

// --- owner and group ids

// The owner or group SID of a self-relative security descriptor, as
// GetFileSecurity returns it: revision, padding, 16-bit control, then the
// offsets of owner, group, SACL and DACL.  NULL when absent or malformed.
static const unsigned char *descriptor_sid(const void *descriptor, unsigned long size, bool owner)
{
    enum { SELF_RELATIVE = 0x8000, HEADER = 20 };
    const unsigned char *d = (const unsigned char *)descriptor;
    if (size < HEADER || d[0] != 1)
        return nullptr;
    unsigned short control;
    unsigned long offset;
    memcpy(&control, d + 2, 2);
    memcpy(&offset, d + (owner ? 4 : 8), 4);
    // Offsets are compared by subtraction: a sum could wrap past 2^32.
    if (!(control & SELF_RELATIVE) || !offset || offset > size || size - offset < 8)
        return nullptr;
    const unsigned char *sid = d + offset;
    if (sid[0] != 1 || sid[1] > 15 || size - offset < 8 + 4 * (unsigned long)sid[1])
        return nullptr;
    return sid;
}

static void *descriptor_buf;
static unsigned long descriptor_size;

// A descriptor that cannot be read, or a missing or null owner, leaves the
// id at 0 rather than failing the whole stat.
static bool owner_ids(const char *path, unsigned options, struct stat *st)
{
    st->st_uid = st->st_gid = 0;
    SECURITY_INFORMATION what = 0;
    if (options & STAT_UID)
        what |= OWNER_SECURITY_INFORMATION;
    if (options & STAT_GID)
        what |= GROUP_SECURITY_INFORMATION;
    unsigned long need = 0;
    if (!security_calls.get_file_security(path, what, descriptor_buf, descriptor_size, &need)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || need <= descriptor_size)
            return true;
        void *grown = realloc(descriptor_buf, need);
        if (!grown)
            return true;
        descriptor_buf = grown;
        descriptor_size = need;
        if (!security_calls.get_file_security(path, what, descriptor_buf, descriptor_size, &need))
            return true;
    }
    const char *server = path_server(path);
    char server_copy[SERVER_NAME_MAX + 1] = "";
    if (server)
        strcpy(server_copy, server);
    struct Part {
        unsigned bit;
        unsigned short *id;
    } parts[] = { { STAT_UID, &st->st_uid }, { STAT_GID, &st->st_gid } };
    for (Part &p : parts) {
        if (!(options & p.bit))
            continue;
        const unsigned char *sid = descriptor_sid(descriptor_buf, descriptor_size, p.bit == STAT_UID);
        // No owner, or the null SID (authority 0), keeps id 0.
        if (!sid || memcmp(sid + 2, "\0\0\0\0\0\0", 6) == 0)
            continue;
        int id = sid_table_lookup_sid(server ? server_copy : nullptr, sid);
        if (id < 0)
            return false;
        *p.id = (unsigned short)id;
    }
    return true;
}

// --- stat

static bool links_off(void)
{
    static int off = -1;
    if (off < 0)
        off = getenv("ZR_NTLINKS_OFF") != nullptr;
    return off != 0;
}

// Everything but the owner, group and device, which only stat fills.
static void fill_status(struct stat *st, const BY_HANDLE_FILE_INFORMATION *info, unsigned short ino,
                        unsigned options)
{
    memset(st, 0, sizeof *st);
    st->st_ino = ino;
    st->st_mode = mode_from_attributes(info->dwFileAttributes);
    st->st_nlink = (unsigned short)info->nNumberOfLinks;
    if (!st->st_nlink)
        st->st_nlink = 1;
    st->st_size = info->nFileSizeLow;
    FILETIME access = info->ftLastAccessTime, write = info->ftLastWriteTime, create = info->ftCreationTime;
    if (!access.dwLowDateTime && !access.dwHighDateTime)
        access = write;
    if (!create.dwLowDateTime && !create.dwHighDateTime)
        create = write;
    st->st_atime = (options & STAT_ATIME) ? filetime_to_time(&access) : 0;
    st->st_mtime = (options & STAT_MTIME) ? filetime_to_time(&write) : 0;
    st->st_ctime = (options & STAT_CTIME) ? filetime_to_time(&create) : 0;
}

static size_t name_length(const char *s)
{
    size_t n = 0;
    while (s[n] && !is_path_separator(s[n]))
        n++;
    return n;
}

// The forms of a directory path for which Windows 95's FindFirstFile lists
// the directory's first entry: "//server/share[/]", "x:/[name[/]]", "/" and
// "/name/".
static bool win95_root_form(const char *p)
{
    const char *s;
    if (is_path_separator(p[0]) && is_path_separator(p[1])) {
        size_t server = name_length(p + 2);
        s = p + 2 + server;
        if (!server || !is_path_separator(*s))
            return false;
        size_t share = name_length(s + 1);
        s += 1 + share;
        if (!share)
            return false;
        return !*s || (is_path_separator(*s) && !s[1]);
    }
    if (p[0] && p[1] == ':' && is_path_separator(p[2])) {
        s = p + 3 + name_length(p + 3);
        return !*s || (is_path_separator(*s) && !s[1]);
    }
    if (!is_path_separator(p[0]))
        return false;
    if (!p[1])
        return true;
    size_t name = name_length(p + 1);
    return name && is_path_separator(p[1 + name]) && !p[2 + name];
}

static HANDLE open_for_information(const char *path)
{
    return CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The full form of a path in a buffer of FULL_PATH_MAX: its length, or 0
// with errno set.
static DWORD full_path_name(const char *path, char *full)
{
    char *file_part;
    DWORD n = GetFullPathNameA(path, FULL_PATH_MAX, full, &file_part);
    if (!n)
        return errno_from_win32(), 0;
    if (n >= FULL_PATH_MAX) {
        errno = ENAMETOOLONG;
        return 0;
    }
    return n;
}

// The search's record in the form the open file's information takes.
static void information_from_search(const WIN32_FIND_DATAA *fd, BY_HANDLE_FILE_INFORMATION *info)
{
    memset(info, 0, sizeof *info);
    info->dwFileAttributes = fd->dwFileAttributes;
    info->ftCreationTime = fd->ftCreationTime;
    info->ftLastAccessTime = fd->ftLastAccessTime;
    info->ftLastWriteTime = fd->ftLastWriteTime;
    info->nFileSizeHigh = fd->nFileSizeHigh;
    info->nFileSizeLow = fd->nFileSizeLow;
    info->nNumberOfLinks = 1;
}

// The items of a status that a directory search cannot give, as
// stat_options asks for them.  A file with more than one link takes its
// whole status from the open file: the directory entry of a link that was
// not used to write the file keeps the old size and times.
static int complete_status(const char *full, struct stat *st, unsigned options, bool nt)
{
    if (nt && (options & (STAT_LINKS | STAT_INODE)) && !links_off()) {
        HANDLE h = open_for_information(full);
        if (h != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION whole;
            if (GetFileInformationByHandle(h, &whole) && whole.nNumberOfLinks > 1)
                fill_status(st, &whole, st->st_ino, options);
            if (options & STAT_INODE)
                st->st_ino = (unsigned short)file_internal_id(h);
            CloseHandle(h);
        }
    }
    if ((options & (STAT_UID | STAT_GID)) && security_info_mode() && !owner_ids(full, options, st))
        return -1;
    if (options & STAT_DEV)
        st->st_dev = (unsigned long)full_path_drive(full);
    return 0;
}

extern "C" int stat(const char *path, struct stat *st)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    if (!*path) {
        errno = ENOENT;
        return -1;
    }
    char full[FULL_PATH_MAX];
    DWORD n = full_path_name(path, full);
    if (!n)
        return -1;
    // Windows 95 puts a drive before a UNC name ("c://srv/share").
    bool nt = system_is_nt();
    if (!nt && is_path_separator(path[0]) && is_path_separator(path[1]) && full[1] == ':' && is_path_separator(full[2]) && is_path_separator(full[3])) {
        memmove(full, full + 2, n - 1);
        n -= 2;
    }
    // The find functions take no trailing separator, so the lookup runs
    // without one; on Windows NT a name that had one must be a directory.
    // Windows 95 takes "file/" for the file.
    bool names_directory = false;
    while (n > 3 && is_path_separator(full[n - 1])) {
        full[--n] = 0;
        names_directory = nt;
    }
    if (strchr(full, '?') || strchr(full, '*')) {
        errno = ENOENT;
        return -1;
    }

    unsigned options = stat_options;
    BY_HANDLE_FILE_INFORMATION info = {};
    unsigned short ino = INO_FILE;
    WIN32_FIND_DATAA fd;
    DWORD attrs95 = nt ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(full);
    HANDLE find = INVALID_HANDLE_VALUE;
    if (attrs95 != INVALID_FILE_ATTRIBUTES && (attrs95 & FILE_ATTRIBUTE_DIRECTORY) && win95_root_form(full)) {
        // FindFirstFile would list the root's first entry instead.
        info.dwFileAttributes = attrs95;
        info.nNumberOfLinks = 1;
        ino = INO_ROOT;
    } else if ((find = FindFirstFileA(full, &fd)) != INVALID_HANDLE_VALUE) {
        FindClose(find);
        information_from_search(&fd, &info);
    } else {
        DWORD err = GetLastError();
        DWORD attrs = GetFileAttributesA(full);
        if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY))
            return errno_from_code(err);
        // A directory known only by its attributes is a root.
        info.dwFileAttributes = attrs;
        info.nNumberOfLinks = 1;
        ino = INO_ROOT;
        if (nt) {
            HANDLE h = open_for_information(full);
            if (h != INVALID_HANDLE_VALUE) {
                BY_HANDLE_FILE_INFORMATION whole;
                if (GetFileInformationByHandle(h, &whole))
                    info = whole;
                CloseHandle(h);
            }
        }
    }

    if (names_directory && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOTDIR;
        return -1;
    }

    fill_status(st, &info, ino, options);
    return complete_status(full, st, options, nt);
}

// The layouts NtQueryInformationFile fills for FileBasicInformation (4) and
// FileStandardInformation (5).
struct BasicInformation {
    LARGE_INTEGER creation, access, write, change;
    ULONG attributes;
    ULONG unused;
};
struct StandardInformation {
    LARGE_INTEGER allocation, end;
    ULONG links;
    BOOLEAN delete_pending, directory;
};

// The file information of a disk file without GetFileInformationByHandle,
// which also asks for the volume serial number: under Wine that query reads
// the volume's device and costs twenty times the rest of fstat.
static bool handle_information(HANDLE h, BY_HANDLE_FILE_INFORMATION *info)
{
    if (!system_is_nt() || GetFileType(h) != FILE_TYPE_DISK ||
        !load_dll_entries("ntdll.dll", ntdll_entries))
        return false;
    typedef long(__stdcall * Query)(HANDLE, void *, void *, ULONG, int);
    enum { FILE_BASIC_INFORMATION = 4, FILE_STANDARD_INFORMATION = 5 };
    Query query = (Query)ntdll_entries[0].address;
    ULONG_PTR status_block[2];
    BasicInformation basic;
    StandardInformation standard;
    if (query(h, status_block, &basic, sizeof basic, FILE_BASIC_INFORMATION) != 0 ||
        query(h, status_block, &standard, sizeof standard, FILE_STANDARD_INFORMATION) != 0)
        return false;
    memset(info, 0, sizeof *info);
    info->dwFileAttributes = basic.attributes;
    info->ftCreationTime.dwLowDateTime = basic.creation.LowPart;
    info->ftCreationTime.dwHighDateTime = (DWORD)basic.creation.HighPart;
    info->ftLastAccessTime.dwLowDateTime = basic.access.LowPart;
    info->ftLastAccessTime.dwHighDateTime = (DWORD)basic.access.HighPart;
    info->ftLastWriteTime.dwLowDateTime = basic.write.LowPart;
    info->ftLastWriteTime.dwHighDateTime = (DWORD)basic.write.HighPart;
    info->nFileSizeLow = standard.end.LowPart;
    info->nFileSizeHigh = (DWORD)standard.end.HighPart;
    info->nNumberOfLinks = standard.links;
    return true;
}

extern "C" int fstat(int fd, struct stat *st)
{
    void *h = fd_handle(fd);
    if (h == FD_FREE || h == FD_ABSENT) {
        errno = EBADF;
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle_information(h, &info) && !GetFileInformationByHandle(h, &info))
        return errno_from_win32();
    fill_status(st, &info, INO_FILE, stat_options);
    return 0;
}

extern "C" int stat_complete(const char *path, struct stat *st)
{
    unsigned options = stat_options;
    if (!(options & (STAT_UID | STAT_GID | STAT_DEV | STAT_LINKS | STAT_INODE)))
        return 0;
    char full[FULL_PATH_MAX];
    if (!full_path_name(path, full))
        return -1;
    return complete_status(full, st, options, system_is_nt());
}

extern "C" int stat_from_search(const void *search, struct stat *st)
{
    BY_HANDLE_FILE_INFORMATION info;
    information_from_search((const WIN32_FIND_DATAA *)search, &info);
    fill_status(st, &info, INO_FILE, stat_options);
    return 0;
}

extern "C" int handle_identity(void *handle, FileIdentity *id)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return errno_from_win32();
    id->volume = info.dwVolumeSerialNumber;
    id->index_high = info.nFileIndexHigh;
    id->index_low = info.nFileIndexLow;
    return 0;
}

extern "C" int file_identity(const char *path, FileIdentity *id)
{
    HANDLE h = open_for_information(path);
    if (h == INVALID_HANDLE_VALUE)
        return errno_from_win32();
    int r = handle_identity(h, id);
    int err = errno;
    CloseHandle(h);
    errno = err;
    return r;
}

extern "C" int access(const char *path, int mode)
{
    if (mode < 0 || mode > 7) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    if (stat(path, &st) != 0)
        return -1;
    if (((mode & X_OK) && (st.st_mode & S_ISGID)) || ((mode & W_OK) && !(st.st_mode & 0222))) {
        errno = EACCES;
        return -1;
    }
    return 0;
}
