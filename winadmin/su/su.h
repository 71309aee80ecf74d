// su's shared records: the logon and window-object calls behind a table
// that tests fill, the pieces of one run, and its steps.
#ifndef SU_H
#define SU_H

#include <windows.h>

// The calls that need a real second user or real window-object security,
// which Wine cannot give: logon, the token's groups and user, and the DACLs
// of the window station and desktop.
struct SuCalls {
    BOOL(WINAPI *logon_user)(LPCSTR user, LPCSTR domain, LPCSTR password, DWORD type, DWORD provider,
                             PHANDLE token);
    BOOL(WINAPI *get_token_information)(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer,
                                        DWORD size, PDWORD needed);
    BOOL(WINAPI *get_user_object_security)(HANDLE object, PSECURITY_INFORMATION info,
                                           PSECURITY_DESCRIPTOR descriptor, DWORD size, LPDWORD needed);
    BOOL(WINAPI *set_user_object_security)(HANDLE object, PSECURITY_INFORMATION info,
                                           PSECURITY_DESCRIPTOR descriptor);
};

extern SuCalls su_calls;
extern const SuCalls real_su_calls;

// One window object whose DACL su extended for the new logon session.
struct WindowGrant {
    HANDLE object;
    bool added;               // su added the entries, and removes them at the end
};

struct SuRun {
    bool login;               // "-": the user's own environment, the shell's "-L"
    bool skip_hive;           // -l: the user's registry hive is not loaded
    bool debug;               // -D
    const char *user;         // as given
    char *domain, *name;      // split from it
    HANDLE token;
    PSID logon_sid;           // copied from the token's groups
    WindowGrant station, desktop;
    char sid_text[101];       // the user's SID, "" when unknown
    char account_domain[256]; // the domain of the user's account, "" when unknown
    bool hive_loaded;
};

int su_main(int argc, char **argv);

// Steps; each returns 1 on success, 0 after its message.
int su_logon(SuRun *run);
int grant_window_access(SuRun *run);
void revoke_window_access(SuRun *run);
void load_user_hive(SuRun *run);
void unload_user_hive(SuRun *run);
char **login_environment(SuRun *run);   // NULL: the child inherits su's

// Whether a SID a token answer points to lies whole inside its buffer.
bool sid_within(const void *buffer, DWORD size, PSID sid);
// The user's SID as text into run->sid_text; 1 on success.
int token_user_sid(SuRun *run);
// The user's profile folder (ProfileImagePath, expanded) in new memory.
char *profile_folder_alloc(const char *sid_text);

// "!Internal error: Unexpected failure of system call \"%s\"".
void system_call_failed(const char *call);
// "A required privilege %s (%s) is missing", with the display name when known.
void privilege_missing(const char *privilege);

#endif
