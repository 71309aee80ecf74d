/* The network-account helpers of the account programs: the table of
   netapi32 entry points bound at run time, the server that -S and -D name,
   the -f field:value parser, wide/narrow conversion, and the enumeration
   protocol.  The names of lm.h are used where the callers include it. */
#ifndef WINADMIN_NETAPI_H
#define WINADMIN_NETAPI_H

#include <setjmp.h>
#include <stddef.h>
#include <wchar.h>
#include <rt/win32.h>

/* The rows of net_api_table, in its order. */
enum NetApiEntry {
    NET_ENTRY_NetGetDCName, NET_ENTRY_NetUserGetInfo, NET_ENTRY_NetApiBufferFree,
    NET_ENTRY_NetUserEnum, NET_ENTRY_NetUserAdd, NET_ENTRY_NetUserGetGroups,
    NET_ENTRY_NetUserGetLocalGroups, NET_ENTRY_NetUserDel, NET_ENTRY_NetUserSetInfo,
    NET_ENTRY_NetGroupEnum, NET_ENTRY_NetGroupAdd, NET_ENTRY_NetGroupDel,
    NET_ENTRY_NetGroupSetInfo, NET_ENTRY_NetGroupGetInfo, NET_ENTRY_NetLocalGroupEnum,
    NET_ENTRY_NetLocalGroupAdd, NET_ENTRY_NetLocalGroupDel, NET_ENTRY_NetLocalGroupSetInfo,
    NET_ENTRY_NetLocalGroupGetInfo, NET_ENTRY_NetLocalGroupGetMembers, NET_ENTRY_NetGroupGetUsers,
    NET_ENTRY_NetGroupAddUser, NET_ENTRY_NetGroupDelUser, NET_ENTRY_NetUserSetGroups,
    NET_ENTRY_NetLocalGroupAddMembers, NET_ENTRY_NetLocalGroupDelMembers,
    NET_API_ENTRY_COUNT
};

/* The NetApiTable: one row per entry and the closing empty row. */
extern DllEntry net_api_table[NET_API_ENTRY_COUNT + 1];

/* Status codes of the network functions the programs act on. */
enum {
    NET_OK = 0,
    NET_MORE_DATA = 234,
    /* Buffers as large as the data: for the lists that have no resume handle. */
    NET_WHOLE_LIST = -1,
    /* The buffer size every resumable enumeration asks for. */
    NET_ENUM_BUFFER = 100000,
    /* What a function the library only pretends to export gives. */
    NET_NOT_IMPLEMENTED = 120
};

/* Binds the whole table or none of it: 1, or 0 with no row bound. */
int net_api_load(void);
/* net_api_load, or "Network API entry points not available" and exit 1. */
void net_api_load_or_exit(void);

/* An entry of the bound table as its lm.h type. */
#define NET_API(fn) ((decltype(&::fn))net_api_table[NET_ENTRY_##fn].address)

/* A structured-exception frame on the stack of a guarded call. */
typedef struct NetGuard {
    void *prev;
    void *handler;
    jmp_buf *jump;
} NetGuard;
void net_guard_push(NetGuard *guard, jmp_buf *jump);
void net_guard_pop(NetGuard *guard);

/* Calls a network function; one that exists only as a stub raising an
   exception (as several of Wine's do) gives NET_NOT_IMPLEMENTED. */
template <typename Fn, typename... Args>
__attribute__((noinline)) unsigned long net_call(Fn fn, Args... args)
{
    jmp_buf jump;
    if (setjmp(jump))
        return NET_NOT_IMPLEMENTED;
    NetGuard guard;
    net_guard_push(&guard, &jump);
    unsigned long status = fn(args...);
    net_guard_pop(&guard);
    return status;
}

/* A call of an entry of the table: NET_CALL(NetUserEnum, server, ...). */
#define NET_CALL(fn, ...) net_call(NET_API(fn), __VA_ARGS__)

/* Frees a buffer a network function returned; NULL is allowed. */
void net_api_free(void *buffer);

/* The server -S or -D names (either may be NULL): *server is a new wide
   name, or NULL for the local computer.  1, or 0 after a message. */
int resolve_server(const char *server_option, const char *domain_option, wchar_t **server);

/* The narrow form of a server for messages: "" for the local computer. */
const char *server_label(const wchar_t *server);

/* Copies that end the program with "Insufficient memory" (status 1) when
   memory runs out; a NULL text gives an empty string. */
wchar_t *to_wide_or_exit(const char *text);
char *to_narrow_or_exit(const wchar_t *text);

/* Prints a format with one %s, the narrow copy of a wide text (NULL
   prints as empty). */
void print_wide(const char *format, const wchar_t *text);

/* Reports a failed network call: its status goes to errno, and the
   message, which begins with "!", gets the system's text for it. */
int net_report(unsigned long status, const char *format, ...);

enum FieldKind { FIELD_TEXT = 0, FIELD_YES_NO = 1, FIELD_PRIVILEGE = 2 };

/* A row of a program's -f table, which ends with a row without a name. */
typedef struct FieldOption {
    const char *long_name;
    const char *short_name;
    int kind;
    const char *narrow_value;
    wchar_t *wide_value;
    int yes_no;
    int set;
} FieldOption;

/* Takes one "field:value" argument into its row: 1 when accepted, 0 when
   not (the caller then prints its usage). */
int parse_field_option(FieldOption *table, const char *argument);

/* Clears the wide copy of every text value in place (a password among
   them), so that no value stays readable once the program is done. */
void field_options_clear(FieldOption *table);

/* The row of that long name (the program's own names, so always found). */
FieldOption *field_row(FieldOption *table, const char *long_name);

/* The enumeration protocol: `call(&buffer, &read, &total)` is repeated
   while it reports more data, each buffer handed with its count to
   `visit` and then freed.  Presets every output, since a stub may leave
   them unwritten.  The last status: 0 when everything was listed. */
template <typename Call, typename Visit>
unsigned long net_enumerate(Call call, Visit visit)
{
    for (;;) {
        unsigned char *buffer = nullptr;
        unsigned long read = 0, total = 0;
        unsigned long status = call(&buffer, &read, &total);
        bool given = buffer && read;
        if ((status == NET_OK || status == NET_MORE_DATA) && given)
            visit(buffer, read);
        net_api_free(buffer);
        if (status != NET_MORE_DATA)
            return status;
        // More data promised but nothing given (no entries, or a count
        // without a buffer): the next call would be the same, so the
        // list ends here as a failure.
        if (!given)
            return status;
    }
}

/* A list without a resume handle, asked for whole in one call: the buffer
   is handed to `visit` and freed.  More data cannot be asked for, so it
   counts as success once what came is shown. */
template <typename Call, typename Visit>
unsigned long net_list_whole(Call call, Visit visit)
{
    unsigned char *buffer = nullptr;
    unsigned long read = 0, total = 0;
    unsigned long status = call(&buffer, &read, &total);
    if ((status == NET_OK || status == NET_MORE_DATA) && buffer && read)
        visit(buffer, read);
    net_api_free(buffer);
    return status == NET_MORE_DATA ? (unsigned long)NET_OK : status;
}

#endif
