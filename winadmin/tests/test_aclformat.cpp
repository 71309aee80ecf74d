// The ACL formatter on DACLs built here with the Win32 ACL functions, the
// account names coming from a fake lookup: the columns, Allow and Deny,
// folded generic rights, inheritance flags, short and long names, the
// lines of a missing, NULL and empty DACL, and the attributes line.
#include "check.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <rt/users.h>
#include "winadmin.h"

namespace {

const struct {
    const char *sid;
    const char *domain;
    const char *name;
} accounts[] = {
    { "S-1-1-0", "", "Everyone" },
    { "S-1-5-32-545", "BUILTIN", "Users" },
    { "S-1-5-11", "NT AUTHORITY", "Authenticated Users" },
    { "S-1-5-21-1-2-3-1001", "WORKSTATION", "an.account.name.longer.than.the.column" },
};

char last_server[64];

int __stdcall fake_lookup_sid(const char *system, void *sid, char *name, unsigned long *name_len,
                              char *domain, unsigned long *domain_len, int *use)
{
    snprintf(last_server, sizeof last_server, "%s", system ? system : "(local)");
    char text[SID_TEXT_MAX];
    if (!sid_to_text(sid, text, sizeof text))
        return 0;
    for (const auto &a : accounts)
        if (strcmp(a.sid, text) == 0) {
            strcpy(name, a.name);
            strcpy(domain, a.domain);
            *name_len = strlen(a.name);
            *domain_len = strlen(a.domain);
            *use = 1;
            return 1;
        }
    return 0;
}

PSID make_sid(const char *text)
{
    // "S-1-A-s1-s2...": the authority and up to 8 sub-authorities.
    SID_IDENTIFIER_AUTHORITY authority = { { 0, 0, 0, 0, 0, 0 } };
    DWORD sub[8] = { 0 };
    int count = 0;
    const char *p = text + 4;
    authority.Value[5] = (BYTE)strtoul(p, (char **)&p, 10);
    while (*p == '-' && count < 8)
        sub[count++] = strtoul(p + 1, (char **)&p, 10);
    PSID sid = nullptr;
    AllocateAndInitializeSid(&authority, (BYTE)count, sub[0], sub[1], sub[2], sub[3], sub[4], sub[5], sub[6],
                             sub[7], &sid);
    return sid;
}

enum Kind { ALLOW, DENY, AUDIT };

struct Entry {
    Kind kind;
    BYTE flags;
    DWORD mask;
    const char *sid;
};

PACL build_acl(const Entry *entries, int count)
{
    DWORD size = sizeof(ACL) + (count + 1) * (sizeof(SYSTEM_AUDIT_ACE) + SECURITY_MAX_SID_SIZE);
    PACL acl = (PACL)malloc(size);
    InitializeAcl(acl, size, ACL_REVISION);
    for (int i = 0; i < count; i++) {
        const Entry &e = entries[i];
        PSID sid = make_sid(e.sid);
        bool ok = e.kind == ALLOW  ? AddAccessAllowedAceEx(acl, ACL_REVISION, e.flags, e.mask, sid)
                  : e.kind == DENY ? AddAccessDeniedAceEx(acl, ACL_REVISION, e.flags, e.mask, sid)
                                   : AddAuditAccessAceEx(acl, ACL_REVISION, e.flags, e.mask, sid, FALSE, FALSE);
        CHECK(ok);
        FreeSid(sid);
    }
    return acl;
}

void test_entries(void)
{
    static const struct {
        const char *name;
        Entry entry;
        int flags;
        const char *want;
    } cases[] = {
        { "allow, no inheritance", { ALLOW, 0, 0x1, "S-1-1-0" }, 0,
          " ACE: Allow Everyone               -       R\n" },
        { "deny, generic all folded", { DENY, CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE, GENERIC_ALL, "S-1-5-32-545" }, 0,
          " ACE: Deny  BUILTIN\\Users          CIA,OIA R,W,X,A,DC,RE,WE,RA,WA,D,RC,WD,O,S\n" },
        { "generic write folded", { ALLOW, 0, GENERIC_WRITE, "S-1-1-0" }, 0,
          " ACE: Allow Everyone               -       W,A,WE,WA,RC,S\n" },
        { "generic read and execute folded", { ALLOW, 0, GENERIC_READ | GENERIC_EXECUTE, "S-1-1-0" }, 0,
          " ACE: Allow Everyone               -       R,X,RE,RA,RC,S\n" },
        { "blanks in names become +", { ALLOW, INHERIT_ONLY_ACE | NO_PROPAGATE_INHERIT_ACE, 0x10000, "S-1-5-11" }, 0,
          " ACE: Allow NT+AUTHORITY\\Authenticated+Users IOA,NPIA D\n" },
        { "the inherited bit alone is no inheritance", { ALLOW, INHERITED_ACE, 0x20, "S-1-1-0" }, 0,
          " ACE: Allow Everyone               -       X\n" },
        { "a long account name overflows its column", { ALLOW, OBJECT_INHERIT_ACE, 0x3, "S-1-5-21-1-2-3-1001" }, 0,
          " ACE: Allow WORKSTATION\\an.account.name.longer.than.the.column OIA     R,W\n" },
        { "an unknown account shows its SID", { ALLOW, 0, 0x100000, "S-1-5-21-9-8-7-500" }, 0,
          " ACE: Allow S-1-5-21-9-8-7-500     -       S\n" },
        { "every flag, in order", { ALLOW, 0xCF, 0x80, "S-1-1-0" }, 0,
          " ACE: Allow Everyone               CIA,IOA,OIA,NPIA,FAAF,SAAF RA\n" },
        { "long names", { DENY, CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE, 0x1F01FF, "S-1-1-0" }, ACL_LONG_NAMES,
          " ACE: Deny  Everyone               ContainerInheritAce,InheritOnlyAce Read,Write,eXecute,Append,"
          "DeleteChild,ReadEa,WriteEa,ReadAttr,WriteAttr,Delete,ReadControl,WriteDac,takeOwnership,Synchronize\n" },
        { "long names of the last flags", { ALLOW, OBJECT_INHERIT_ACE | NO_PROPAGATE_INHERIT_ACE | 0xC0, 0x8, "S-1-1-0" },
          ACL_LONG_NAMES,
          " ACE: Allow Everyone               ObjectInheritAce,NoPropagateInheritAce,FailedAccessAceFlag,"
          "SucessAccessAceFlag ReadEa\n" },
        { "other kinds have no kind word", { AUDIT, 0, 0x1, "S-1-1-0" }, 0,
          " Everyone               -       R\n" },
    };
    for (const auto &c : cases) {
        test_case(c.name);
        PACL acl = build_acl(&c.entry, 1);
        CHECK_STR(acl_to_text("object", TRUE, acl, c.flags), c.want);
        free(acl);
    }
    test_case(nullptr);
}

void test_dacl_lines(void)
{
    test_case("several entries, one line each");
    static const Entry two[] = {
        { DENY, 0, 0x2, "S-1-1-0" },
        { ALLOW, CONTAINER_INHERIT_ACE, 0x1, "S-1-5-32-545" },
    };
    PACL acl = build_acl(two, 2);
    CHECK_STR(acl_to_text("object", TRUE, acl, 0),
              " ACE: Deny  Everyone               -       W\n"
              " ACE: Allow BUILTIN\\Users          CIA     R\n");
    test_case("the accounts of a UNC object are looked up on its server");
    acl_to_text("\\\\server\\share\\file", TRUE, acl, 0);
    CHECK_STR(last_server, "\\\\server");
    acl_to_text("//other/share", TRUE, acl, 0);
    CHECK_STR(last_server, "\\\\other");
    acl_to_text("c:\\file", TRUE, acl, 0);
    CHECK_STR(last_server, "(local)");
    free(acl);

    test_case("no DACL: everyone has full access");
    CHECK_STR(acl_to_text("object", FALSE, nullptr, 0), " DACL: None (everyone has full access)\n");
    test_case("a NULL DACL: everyone has full access");
    CHECK_STR(acl_to_text("object", TRUE, nullptr, 0), " DACL: None (everyone has full access)\n");
    test_case("an empty DACL: no access");
    acl = build_acl(nullptr, 0);
    CHECK_STR(acl_to_text("object", TRUE, acl, 0), " DACL: Empty (no access)\n");
    free(acl);
    test_case(nullptr);
}

// The text buffer grows past its first 1024 bytes.
void test_long_text(void)
{
    test_case("sixty entries");
    Entry many[60];
    for (auto &e : many)
        e = { ALLOW, 0, 0x1F01FF, "S-1-1-0" };
    PACL acl = build_acl(many, 60);
    const char *text = acl_to_text("object", TRUE, acl, ACL_LONG_NAMES);
    const char *line = " ACE: Allow Everyone               -       Read,Write,eXecute,Append,DeleteChild,ReadEa,"
                       "WriteEa,ReadAttr,WriteAttr,Delete,ReadControl,WriteDac,takeOwnership,Synchronize\n";
    CHECK_EQ(strlen(text), 60 * strlen(line));
    CHECK(strncmp(text + 59 * strlen(line), line, strlen(line)) == 0);
    free(acl);
    test_case(nullptr);
}

void test_attributes(void)
{
    FILE *f = fopen("plain.txt", "w");
    fputs("x", f);
    fclose(f);
    SetFileAttributesA("plain.txt", FILE_ATTRIBUTE_ARCHIVE);
    test_case("the attributes line, short and long");
    const char *text = describe_file_security("a", nullptr, "plain.txt");
    CHECK_STR(text ? text : "(null)", " Attributes: A\n");
    text = describe_file_security("A", ".", "plain.txt");
    CHECK_STR(text ? text : "(null)", " Attributes: Archive\n");
    test_case("a missing file");
    CHECK(describe_file_security("a", nullptr, "missing.txt") == nullptr);
    test_case("attributes and DACL lines");
    text = describe_file_security("ad", nullptr, "plain.txt");
    CHECK(text && strncmp(text, " Attributes: A\n ACE: ", 21) == 0);
    CHECK_STR(describe_letters(), "aAdD");
    test_case(nullptr);
}

}   // namespace

int main(void)
{
    security_calls.lookup_account_sid = fake_lookup_sid;
    test_entries();
    test_dacl_lines();
    test_long_text();
    test_attributes();
    return check_summary();
}
