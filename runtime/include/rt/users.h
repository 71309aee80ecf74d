/* Security identifiers as user and group ids: the SidTable, SID texts,
   privileges, and the security and network-account calls behind them. */
#ifndef RT_USERS_H
#define RT_USERS_H

#include <stddef.h>
#include <rt/cdefs.h>

RT_BEGIN
/* SID_NAME_USE values the runtime itself stores. */
enum { SID_USE_WELL_KNOWN_GROUP = 5, SID_USE_UNKNOWN = 8 };

/* Room for the longest SID text: "S-1-0x" and 12 hex digits, 15 sub-authorities of 10 digits. */
enum { SID_TEXT_MAX = 192 };

typedef struct SidEntry {
    void *sid;          /* an owned copy */
    int type;           /* SID_NAME_USE */
    char *name;         /* account name */
    char *server;       /* the system it was looked up on; NULL for the local computer */
    char *domain;       /* NULL for the local computer */
} SidEntry;

typedef struct SidTable {
    SidEntry *entries;
    int count;
    int capacity;
} SidTable;

extern SidTable sid_table;

/* Settled at the first call that needs it: on Windows NT unless
   ZR_NTSECURITYINFO_OFF is set.  system_is_nt and sid_terse are settled with it. */
int security_info_mode(void);
int system_is_nt(void);
int sid_terse(void);

int sid_table_add(const void *sid, int type, const char *server, const char *domain, const char *name);
int sid_table_find(const char *server, const void *sid);
int sid_table_lookup_sid(const char *server, const void *sid);
int sid_table_find_name(const char *name, const char *domain);
int sid_table_lookup_name(const char *name, const char *domain);
void *sid_table_sid(int id);
const char *sid_table_name(int id);
const char *sid_table_domain(int id);

/* The text form; NULL with errno 122 when it does not fit in size bytes
   (the buffer then holds as much as fits). */
char *sid_to_text(const void *sid, char *buffer, size_t size);
const char *sid_to_account_name(const char *server, const void *sid);
int set_privilege(const char *privilege, int enable);
const char *domain_server(const char *domain);

/* The security and network-account calls, defaulting to the real ones;
   tests put fakes here.  Types are the Win32 ones, spelled without windows.h. */
typedef struct SecurityCalls {
    int (__stdcall *lookup_account_sid)(const char *system, void *sid, char *name, unsigned long *name_len,
                                        char *domain, unsigned long *domain_len, int *use);
    int (__stdcall *lookup_account_name)(const char *system, const char *name, void *sid, unsigned long *sid_len,
                                         char *domain, unsigned long *domain_len, int *use);
    int (__stdcall *open_process_token)(void *process, unsigned long access, void **token);
    int (__stdcall *get_token_information)(void *token, int info_class, void *buffer, unsigned long len,
                                           unsigned long *needed);
    int (__stdcall *get_user_name)(char *buffer, unsigned long *len);
    int (__stdcall *get_computer_name)(char *buffer, unsigned long *len);
    int (__stdcall *lookup_privilege_value)(const char *system, const char *name, void *luid);
    int (__stdcall *adjust_token_privileges)(void *token, int disable_all, void *state, unsigned long len,
                                             void *previous, unsigned long *previous_len);
    int (__stdcall *get_file_security)(const char *path, unsigned long info, void *descriptor,
                                       unsigned long len, unsigned long *needed);
    unsigned (__stdcall *get_drive_type)(const char *root);
    unsigned long (__stdcall *wnet_get_connection)(const char *local, char *remote, unsigned long *len);
    /* netapi32, bound by name on first use; they return 127 (no such
       procedure) when the library or the function is missing. */
    unsigned long (__stdcall *net_user_get_info)(const wchar_t *server, const wchar_t *user,
                                                 unsigned long level, unsigned char **buffer);
    unsigned long (__stdcall *net_get_dc_name)(const wchar_t *server, const wchar_t *domain,
                                               unsigned char **buffer);
    unsigned long (__stdcall *net_api_buffer_free)(void *buffer);
} SecurityCalls;

extern SecurityCalls security_calls;
extern const SecurityCalls real_security_calls;
RT_END

#endif
