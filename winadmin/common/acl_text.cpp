// The ACL formatter: a DACL as text, one line per access control entry, and
// a file's attributes line.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/path.h>
#include <rt/users.h>
#include "winadmin.h"

namespace {

struct NamedBit {
    DWORD mask;
    const char *short_name;
    const char *long_name;
};

// In the order they are printed.
const NamedBit inheritance_names[] = {
    { CONTAINER_INHERIT_ACE, "CIA", "ContainerInheritAce" },
    { INHERIT_ONLY_ACE, "IOA", "InheritOnlyAce" },
    { OBJECT_INHERIT_ACE, "OIA", "ObjectInheritAce" },
    { NO_PROPAGATE_INHERIT_ACE, "NPIA", "NoPropagateInheritAce" },
    { FAILED_ACCESS_ACE_FLAG, "FAAF", "FailedAccessAceFlag" },
    { SUCCESSFUL_ACCESS_ACE_FLAG, "SAAF", "SucessAccessAceFlag" },
};

const NamedBit right_names[] = {
    { 0x1, "R", "Read" },
    { 0x2, "W", "Write" },
    { 0x20, "X", "eXecute" },
    { 0x4, "A", "Append" },
    { 0x40, "DC", "DeleteChild" },
    { 0x8, "RE", "ReadEa" },
    { 0x10, "WE", "WriteEa" },
    { 0x80, "RA", "ReadAttr" },
    { 0x100, "WA", "WriteAttr" },
    { 0x10000, "D", "Delete" },
    { 0x20000, "RC", "ReadControl" },
    { 0x40000, "WD", "WriteDac" },
    { 0x80000, "O", "takeOwnership" },
    { 0x100000, "S", "Synchronize" },
};

// The file rights each generic right stands for.
const struct {
    DWORD generic;
    DWORD rights;
} generic_rights[] = {
    { GENERIC_READ, 0x120089 },
    { GENERIC_WRITE, 0x120116 },
    { GENERIC_EXECUTE, 0x1200A0 },
    { GENERIC_ALL, 0x1F01FF },
};

const NamedBit attribute_names[] = {
    { FILE_ATTRIBUTE_ARCHIVE, "A", "Archive" },
    { FILE_ATTRIBUTE_DIRECTORY, "D", "Directory" },
    { FILE_ATTRIBUTE_HIDDEN, "H", "Hidden" },
    { FILE_ATTRIBUTE_NORMAL, "N", "Normal" },
    { FILE_ATTRIBUTE_READONLY, "RO", "ReadOnly" },
    { FILE_ATTRIBUTE_SYSTEM, "S", "System" },
    { FILE_ATTRIBUTE_TEMPORARY, "T", "Temporary" },
    { FILE_ATTRIBUTE_COMPRESSED, "C", "Compressed" },
};

enum {
    TEXT_STEP = 1024,
    ACCOUNT_WIDTH = 22,
    INHERITANCE_WIDTH = 7,
    // The flag bits that are inheritance settings (not INHERITED_ACE 0x10).
    INHERITANCE_BITS = 0xCF,
};

// The one text buffer of the process.
struct TextBuffer {
    char *text;
    size_t end, size;
    size_t field_start;
    bool first_item;
    bool long_names;
} out;

void grow(size_t need)
{
    if (out.end + need + 1 <= out.size)
        return;
    size_t size = out.size;
    while (out.end + need + 1 > size)
        size += TEXT_STEP;
    char *t = (char *)realloc(out.text, size);
    if (!t) {
        write(2, "ABORT\r\n", 7);
        _exit(1);
    }
    out.text = t;
    out.size = size;
}

void append(const char *s)
{
    size_t n = strlen(s);
    grow(n);
    memcpy(out.text + out.end, s, n + 1);
    out.end += n;
}

void field_begin(void)
{
    out.field_start = out.end;
    out.first_item = true;
}

void list_item(const char *s)
{
    if (!out.first_item)
        append(",");
    out.first_item = false;
    append(s);
}

void field_pad(size_t width)
{
    while (out.end - out.field_start < width)
        append(" ");
}

void text_begin(int flags)
{
    out.end = 0;
    grow(0);
    out.text[0] = 0;
    out.long_names = (flags & ACL_LONG_NAMES) != 0;
}

const char *name_of(const NamedBit &b) { return out.long_names ? b.long_name : b.short_name; }

template <size_t N> void append_bits(const NamedBit (&table)[N], DWORD bits)
{
    for (const NamedBit &b : table)
        if (bits & b.mask)
            list_item(name_of(b));
}

DWORD fold_generic(DWORD mask)
{
    for (const auto &g : generic_rights)
        if (mask & g.generic)
            mask |= g.rights;
    return mask;
}

// The trustee of an entry.  Object entries carry up to two GUIDs before
// their SID, so the SID's place depends on their flags word.
const SID *ace_sid(const ACE_HEADER *h)
{
    switch (h->AceType) {
    case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
    case ACCESS_DENIED_OBJECT_ACE_TYPE:
    case SYSTEM_AUDIT_OBJECT_ACE_TYPE:
    case SYSTEM_ALARM_OBJECT_ACE_TYPE: {
        const BYTE *p = (const BYTE *)h + sizeof(ACE_HEADER) + 2 * sizeof(DWORD);
        DWORD object_flags = ((const ACCESS_ALLOWED_OBJECT_ACE *)h)->Flags;
        if (object_flags & ACE_OBJECT_TYPE_PRESENT)
            p += sizeof(GUID);
        if (object_flags & ACE_INHERITED_OBJECT_TYPE_PRESENT)
            p += sizeof(GUID);
        return (const SID *)p;
    }
    default:
        return (const SID *)&((const ACCESS_ALLOWED_ACE *)h)->SidStart;
    }
}

bool sid_fits(const ACE_HEADER *h, const SID *sid)
{
    size_t offset = (const BYTE *)sid - (const BYTE *)h;
    if (offset + 8 > h->AceSize)
        return false;
    return offset + GetSidLengthRequired(sid->SubAuthorityCount) <= h->AceSize &&
           IsValidSid((PSID)sid);
}

// The server of a UNC object name ("\\server\share\file" gives "\\server").
const char *object_server(const char *object, char *buffer, size_t size)
{
    if (!object || !is_path_separator(object[0]) || !is_path_separator(object[1]))
        return nullptr;
    size_t n = 2;
    while (object[n] && !is_path_separator(object[n]))
        n++;
    if (n == 2 || n >= size)
        return nullptr;
    memcpy(buffer, object, n);
    buffer[0] = buffer[1] = '\\';
    buffer[n] = 0;
    return buffer;
}

void append_account(const char *server, const SID *sid)
{
    field_begin();
    const char *name = sid_to_account_name(server, sid);
    size_t at = out.end;
    append(name);
    // Blanks would split the columns for a reader of the text.
    for (char *p = out.text + at; *p; p++)
        if (*p == ' ')
            *p = '+';
    field_pad(ACCOUNT_WIDTH);
}

void append_ace(const char *server, const ACE_HEADER *h)
{
    append(" ");
    if (h->AceType == ACCESS_ALLOWED_ACE_TYPE || h->AceType == ACCESS_ALLOWED_OBJECT_ACE_TYPE)
        append("ACE: Allow ");
    else if (h->AceType == ACCESS_DENIED_ACE_TYPE || h->AceType == ACCESS_DENIED_OBJECT_ACE_TYPE)
        append("ACE: Deny  ");
    const SID *sid = ace_sid(h);
    if (sid_fits(h, sid))
        append_account(server, sid);
    else {
        field_begin();
        field_pad(ACCOUNT_WIDTH);
    }
    append(" ");
    field_begin();
    if ((h->AceFlags & INHERITANCE_BITS) == 0)
        append("-");
    else
        append_bits(inheritance_names, h->AceFlags);
    field_pad(INHERITANCE_WIDTH);
    append(" ");
    field_begin();
    append_bits(right_names, fold_generic(((const ACCESS_ALLOWED_ACE *)h)->Mask));
    append("\n");
}

void append_dacl(const char *object, int dacl_present, const ACL *dacl)
{
    // Windows grants every access when an object has no DACL, present or not.
    if (!dacl_present || !dacl) {
        append(" DACL: None (everyone has full access)\n");
        return;
    }
    if (dacl->AceCount == 0) {
        append(" DACL: Empty (no access)\n");
        return;
    }
    char buffer[MAX_PATH];
    const char *server = object_server(object, buffer, sizeof buffer);
    for (DWORD i = 0; i < dacl->AceCount; i++) {
        void *ace;
        if (!GetAce((PACL)dacl, i, &ace))
            continue;
        append_ace(server, (const ACE_HEADER *)ace);
    }
}

void append_attributes(DWORD attributes)
{
    append(" Attributes: ");
    field_begin();
    append_bits(attribute_names, attributes);
    append("\n");
}

// The DACL of a file, read into new memory; false when it cannot be read.
bool file_dacl(const char *path, PSECURITY_DESCRIPTOR *sd, BOOL *present, PACL *dacl)
{
    unsigned long need = 0;
    *sd = nullptr;
    security_calls.get_file_security(path, DACL_SECURITY_INFORMATION, nullptr, 0, &need);
    if (need == 0 || !(*sd = malloc(need)))
        return false;
    BOOL defaulted;
    if (!security_calls.get_file_security(path, DACL_SECURITY_INFORMATION, *sd, need, &need) ||
        !GetSecurityDescriptorDacl(*sd, present, dacl, &defaulted)) {
        free(*sd);
        *sd = nullptr;
        return false;
    }
    return true;
}

}   // namespace

const char *acl_to_text(const char *object, int dacl_present, const ACL *dacl, int flags)
{
    text_begin(flags);
    append_dacl(object, dacl_present, dacl);
    return out.text;
}

const char *describe_letters(void) { return "aAdD"; }

const char *describe_file_security(const char *letters, const char *directory, const char *file)
{
    char *joined = path_join(directory ? directory : ".", file);
    if (!joined)
        return nullptr;
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(joined, sizeof full, full, nullptr);
    free(joined);
    if (n == 0 || n >= sizeof full)
        return nullptr;
    DWORD attributes = GetFileAttributesA(full);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    text_begin(0);
    for (const char *l = letters ? letters : ""; *l; l++) {
        out.long_names = *l == 'A' || *l == 'D';
        if (*l == 'a' || *l == 'A') {
            append_attributes(attributes);
        } else if (*l == 'd' || *l == 'D') {
            PSECURITY_DESCRIPTOR sd;
            BOOL present;
            PACL dacl;
            if (!file_dacl(full, &sd, &present, &dacl))
                continue;
            append_dacl(full, present, dacl);
            free(sd);
        }
    }
    return out.text;
}
