// The account store of the test network library: a text file named by
// ZQV_NETAPI_STORE, one record a line, fields separated by tabs, the first
// field naming the kind.  Every call reads the file and every change writes
// it back, so that a second process sees what the first one did.
//
//   user NAME [FLAGS PRIV FULLNAME COMMENT USERCOMMENT HOMEDIR HOMEDRIVE
//              PROFILE SCRIPT WORKSTATIONS EXPIRES PRIMARYGROUP PWEXPIRED]
//   group NAME [COMMENT]          a global group
//   local NAME [COMMENT]          a local group
//   member GROUP USER             a user of a global group
//   lmember GROUP DOMAIN\USER     a member of a local group
//   deny NAME                     changes naming NAME are refused (access denied)
//   page N                        entries an enumeration returns per call (2)
//   dc DOMAIN SERVER              the domain's controller
//   workgroup NAME                the computer's domain
//   logon DOMAIN                  the current user's logon domain
//   computer NAME TYPE            a computer of the domain (TYPE in hexadecimal)
//
// Numbers are decimal or 0x hexadecimal.  No C library: the library is
// loaded into programs that have their own.
#ifndef FAKENET_STORE_H
#define FAKENET_STORE_H

#include <windows.h>

enum RecordKind {
    REC_USER, REC_GROUP, REC_LOCAL, REC_MEMBER, REC_LMEMBER, REC_DENY, REC_PAGE, REC_DC,
    REC_WORKGROUP, REC_LOGON, REC_COMPUTER, REC_KIND_COUNT
};

enum UserField {
    U_NAME, U_FLAGS, U_PRIV, U_FULL_NAME, U_COMMENT, U_USER_COMMENT, U_HOME_DIR, U_HOME_DRIVE,
    U_PROFILE, U_SCRIPT, U_WORKSTATIONS, U_EXPIRES, U_PRIMARY_GROUP, U_PASSWORD_EXPIRED,
    U_FIELD_COUNT
};

enum { MAX_FIELDS = 16, MAX_RECORDS = 1024 };

struct Record {
    int kind;
    int count;
    WCHAR *field[MAX_FIELDS];   // "" for a field the line did not give
};

struct Store {
    Record records[MAX_RECORDS];
    int count;
};

bool store_load(Store *store);
bool store_save(const Store *store);
void store_free(Store *store);

Record *store_find(Store *store, int kind, const WCHAR *name);
Record *store_find2(Store *store, int kind, const WCHAR *first, const WCHAR *second);
Record *store_add(Store *store, int kind);
void store_remove(Store *store, Record *record);
bool store_denied(Store *store, const WCHAR *name);
DWORD store_page(Store *store);

const WCHAR *field(const Record *record, int index);
void set_field(Record *record, int index, const WCHAR *text);
void set_number(Record *record, int index, DWORD value);
DWORD number(const Record *record, int index, DWORD otherwise);

// Memory of the process heap, counted, so that the library can say at
// exit how many of its buffers were never freed.
void *fake_alloc(SIZE_T size);
void fake_free(void *p);
extern LONG live_buffers;

SIZE_T wide_length(const WCHAR *s);
bool wide_equal(const WCHAR *a, const WCHAR *b);
WCHAR *wide_copy(const WCHAR *s);

#endif
