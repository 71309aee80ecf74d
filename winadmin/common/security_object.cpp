// Reading the DACL of the objects permlist shows and permset changes: named
// objects through GetNamedSecurityInfo, kernel objects and window stations
// and desktops through their handles.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <aclapi.h>
#include <rt/fd.h>
#include <rt/report.h>
#include "winadmin.h"

namespace {

const struct {
    char letter;
    int type;
    const char *noun;
} object_types[] = {
    { 'f', OBJECT_FILE, "file" },
    { 's', OBJECT_SERVICE, "service" },
    { 'p', OBJECT_PRINTER, "printer" },
    { 'r', OBJECT_REGISTRY_KEY, "registry key" },
    { 'l', OBJECT_SHARE, "share" },
    { 'k', OBJECT_KERNEL, "kernel object" },
    { 'w', OBJECT_WINDOW, "window object" },
};

// A call that reports success but hands back no descriptor did nothing:
// Wine answers so for object types whose security it does not keep.
bool not_supported(void)
{
    errno = ERROR_NOT_SUPPORTED;
    return false;
}

// The descriptor of a named object in memory to LocalFree; NULL with errno.
PSECURITY_DESCRIPTOR fetch_named(SecurityObject *o)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    DWORD r = GetNamedSecurityInfoA(o->name, (SE_OBJECT_TYPE)o->type, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, nullptr, nullptr, &sd);
    if (r != ERROR_SUCCESS || !sd) {
        errno = r != ERROR_SUCCESS ? (int)r : ERROR_NOT_SUPPORTED;
        return nullptr;
    }
    return sd;
}

// The descriptor of an opened kernel or window object into `buffer`
// (OBJECT_SECURITY_BUFFER bytes, zeroed first, so that a call claiming
// success without writing anything shows as an invalid descriptor).
bool fetch_by_handle(SecurityObject *o, void *buffer)
{
    memset(buffer, 0, OBJECT_SECURITY_BUFFER);
    SECURITY_INFORMATION info = DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    BOOL ok = o->type == OBJECT_KERNEL
                  ? GetKernelObjectSecurity(o->handle, info, buffer, OBJECT_SECURITY_BUFFER, &needed)
                  : GetUserObjectSecurity(o->handle, &info, buffer, OBJECT_SECURITY_BUFFER, &needed);
    if (!ok) {
        errno_from_win32();
        return false;
    }
    if (!IsValidSecurityDescriptor(buffer))
        return not_supported();
    return true;
}

int read_named(SecurityObject *o)
{
    if (!(o->descriptor = fetch_named(o))) {
        error_report("0##!object \"%s\"", o->given);
        return 0;
    }
    o->descriptor_local = true;
    return 1;
}

int read_kernel(SecurityObject *o, DWORD access, const KernelMessages *m)
{
    o->handle = CreateFileA(o->name, access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (o->handle == INVALID_HANDLE_VALUE) {
        o->handle = nullptr;
        errno_from_win32();
        error_report(m->open_failed, o->given);
        return 0;
    }
    if (fetch_by_handle(o, o->descriptor))
        return 1;
    error_report(m->read_failed, o->given);
    return 0;
}

// OpenDesktop looks in the process's window station: the named one stands
// in for it while the desktop is opened.
HANDLE open_desktop(const char *station, const char *desktop, DWORD access)
{
    HWINSTA named = OpenWindowStationA(station, FALSE, WINSTA_ENUMDESKTOPS);
    if (!named)
        return nullptr;
    HWINSTA own = GetProcessWindowStation();
    HDESK d = nullptr;
    if (SetProcessWindowStation(named)) {
        d = OpenDesktopA(desktop, 0, FALSE, access);
        DWORD error = GetLastError();
        SetProcessWindowStation(own);
        SetLastError(error);
    }
    CloseWindowStation(named);
    return d;
}

int read_window(SecurityObject *o, DWORD access)
{
    char *desktop = strchr(o->name, '\\');
    o->is_desktop = desktop != nullptr;
    if (o->is_desktop) {
        *desktop = 0;
        o->handle = open_desktop(o->name, desktop + 1, access);
        *desktop = '\\';
    } else {
        o->handle = OpenWindowStationA(o->name, FALSE, access);
    }
    if (!o->handle) {
        errno_from_win32();
        error_report("0##!Window object \"%s\"", o->given);
        return 0;
    }
    if (fetch_by_handle(o, o->descriptor))
        return 1;
    error_report("0##!Window object \"%s\"", o->given);
    return 0;
}

void close_object(SecurityObject *o)
{
    if (!o->handle)
        return;
    if (o->type == OBJECT_KERNEL)
        CloseHandle(o->handle);
    else if (o->is_desktop)
        CloseDesktop((HDESK)o->handle);
    else
        CloseWindowStation((HWINSTA)o->handle);
    o->handle = nullptr;
}

}   // namespace

int object_type_from_letter(const char *letter)
{
    if (!letter || !letter[0] || letter[1])
        return 0;
    for (const auto &t : object_types)
        if (t.letter == letter[0])
            return t.type;
    return 0;
}

const char *object_type_noun(int type)
{
    for (const auto &t : object_types)
        if (t.type == type)
            return t.noun;
    return "object";
}

bool object_type_is_named(int type) { return type != OBJECT_KERNEL && type != OBJECT_WINDOW; }

int security_object_read(SecurityObject *o, const char *given, int type, DWORD access,
                         const KernelMessages *kernel)
{
    memset(o, 0, sizeof *o);
    o->type = type;
    o->given = given;
    o->name = strdup(given);
    if (!o->name) {
        errno = ENOMEM;
        error_report("0##!object \"%s\"", given);
        return 0;
    }
    for (char *p = o->name; *p; p++)
        if (*p == '/')
            *p = '\\';
    int ok;
    if (object_type_is_named(type)) {
        ok = read_named(o);
    } else {
        o->descriptor = malloc(OBJECT_SECURITY_BUFFER);
        if (!o->descriptor) {
            errno = ENOMEM;
            error_report("0##!object \"%s\"", given);
            return 0;
        }
        ok = type == OBJECT_KERNEL ? read_kernel(o, access, kernel) : read_window(o, access);
    }
    if (!ok)
        return 0;
    BOOL defaulted;
    if (!GetSecurityDescriptorDacl(o->descriptor, &o->dacl_present, &o->dacl, &defaulted)) {
        errno_from_win32();
        error_report("0##!object \"%s\"", given);
        return 0;
    }
    return 1;
}

void security_object_release(SecurityObject *o)
{
    close_object(o);
    if (o->descriptor) {
        if (o->descriptor_local)
            LocalFree(o->descriptor);
        else
            free(o->descriptor);
    }
    free(o->name);
    memset(o, 0, sizeof *o);
}

int security_object_entries(SecurityObject *o)
{
    BOOL present = FALSE, defaulted;
    PACL dacl = nullptr;
    if (object_type_is_named(o->type)) {
        PSECURITY_DESCRIPTOR sd = fetch_named(o);
        if (!sd)
            return -1;
        GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
        int r = present && dacl ? dacl->AceCount : 0;
        LocalFree(sd);
        return r;
    }
    void *buffer = malloc(OBJECT_SECURITY_BUFFER);
    if (!buffer) {
        errno = ENOMEM;
        return -1;
    }
    int r = -1;
    if (fetch_by_handle(o, buffer) && GetSecurityDescriptorDacl(buffer, &present, &dacl, &defaulted))
        r = present && dacl ? dacl->AceCount : 0;
    free(buffer);
    return r;
}
