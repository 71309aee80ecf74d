// Shared records and helpers of the administration programs.
#ifndef WINADMIN_H
#define WINADMIN_H

#include <windows.h>

// The ACL formatter: one line per access control entry.
enum { ACL_LONG_NAMES = 0x1000 };

// The text stays valid until the next call.  `object` names the object whose
// accounts are shown: a UNC name ("\\server\...") looks them up on that server.
const char *acl_to_text(const char *object, int dacl_present, const ACL *dacl, int flags);

// Letters "a"/"A": the attributes line, short or long; "d"/"D": the DACL
// lines, short or long.  NULL when the file's attributes cannot be read.
const char *describe_file_security(const char *letters, const char *directory, const char *file);
const char *describe_letters(void);

// The objects whose DACLs permlist shows and permset changes.  The numbers
// are those of SE_OBJECT_TYPE, window stations and desktops sharing 7.
enum ObjectType {
    OBJECT_FILE = 1,
    OBJECT_SERVICE = 2,
    OBJECT_PRINTER = 3,
    OBJECT_REGISTRY_KEY = 4,
    OBJECT_SHARE = 5,
    OBJECT_KERNEL = 6,
    OBJECT_WINDOW = 7,
};

// The type a -t argument names ("f", "s", "p", "r", "l", "k" or "w"), 0 for none.
int object_type_from_letter(const char *letter);
// "file", "service", ... for messages.
const char *object_type_noun(int type);
// Types whose security goes through GetNamedSecurityInfo by name.
bool object_type_is_named(int type);

// One object's security descriptor as read for its DACL.
struct SecurityObject {
    int type;
    const char *given;          // the operand as given
    char *name;                 // with "/" turned into "\"
    HANDLE handle;              // kernel and window objects: the opened object
    bool is_desktop;
    PSECURITY_DESCRIPTOR descriptor;
    bool descriptor_local;      // allocated by GetNamedSecurityInfo: LocalFree
    BOOL dacl_present;
    PACL dacl;
};

// Messages of the two failures a kernel object can have.
struct KernelMessages {
    const char *open_failed;
    const char *read_failed;
};

// Reads the DACL of `given`; 1 on success, 0 after a message.  A descriptor
// that the system hands back as NULL, or a success that filled nothing, is
// reported as not supported.  `access` is what the object is opened with
// (kernel and window objects).
int security_object_read(SecurityObject *o, const char *given, int type, DWORD access,
                         const KernelMessages *kernel);
void security_object_release(SecurityObject *o);
// The number of entries of the object's DACL, read again (0 also for none
// or NULL); -1 with errno when it cannot be read.
int security_object_entries(SecurityObject *o);

// A file operand of permlist or permset: `act` runs on the file, or with
// `recursive` on a directory and every entry below it; `quiet` (-f)
// skips unreadable entries silently and lets failures below the operand
// not count; `option` ("-r", "-R") names the option in the message of an
// aborted walk.  0, or 1 when something failed that counts.
struct FileTreeRequest {
    int (*act)(const char *path);
    bool recursive;
    bool quiet;
    const char *option;
};
int file_tree_act(const char *name, const FileTreeRequest *request);

// 32 KB: what a window station's or kernel object's descriptor is read into.
enum { OBJECT_SECURITY_BUFFER = 32768 };

#endif
