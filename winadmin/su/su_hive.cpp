// The user's registry hive: loaded under HKEY_USERS by its SID unless it
// is there already (the user is logged on elsewhere), unloaded at the end
// only when su loaded it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/fd.h>
#include <rt/path.h>
#include <rt/report.h>
#include <rt/users.h>
#include <rt/win32.h>
#include "su.h"

enum { TOKEN_USER_BUFFER = 1000 };

static const char profile_list[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\";

int token_user_sid(SuRun *run)
{
    if (run->sid_text[0])
        return 1;
    // Zeroed: an answer that claims success without writing has no SID.
    DWORD buffer[TOKEN_USER_BUFFER / sizeof(DWORD)] = {};
    DWORD needed = 0;
    if (!su_calls.get_token_information(run->token, TokenUser, buffer, sizeof buffer, &needed)) {
        errno_from_win32();
        system_call_failed("GetTokenInformation of TokenUser");
        return 0;
    }
    PSID sid = ((TOKEN_USER *)buffer)->User.Sid;
    if (!sid_within(buffer, sizeof buffer, sid)) {
        errno = ERROR_INVALID_DATA;
        system_call_failed("GetTokenInformation of TokenUser");
        return 0;
    }
    if (!sid_to_text(sid, run->sid_text, sizeof run->sid_text)) {
        run->sid_text[0] = 0;
        system_call_failed("GetTokenInformation of TokenUser");
        return 0;
    }
    const char *account = sid_to_account_name(nullptr, sid);
    const char *cut = strchr(account, '\\');
    if (cut && (size_t)(cut - account) < sizeof run->account_domain) {
        memcpy(run->account_domain, account, cut - account);
        run->account_domain[cut - account] = 0;
    }
    return 1;
}

char *profile_folder_alloc(const char *sid_text)
{
    char *key = (char *)malloc(sizeof profile_list + strlen(sid_text));
    if (!key)
        return nullptr;
    strcpy(key, profile_list);
    strcat(key, sid_text);
    char *folder = (char *)registry_value_alloc(HKEY_LOCAL_MACHINE, key, "ProfileImagePath", nullptr, nullptr);
    free(key);
    return folder;
}

// Whether HKEY_USERS has the user's key; a failure to open it for any
// reason but its absence counts as present, and is left alone.
static bool hive_present(const char *sid_text)
{
    HKEY key;
    LONG r = RegOpenKeyExA(HKEY_USERS, sid_text, 0, KEY_READ, &key);
    if (r == ERROR_SUCCESS)
        RegCloseKey(key);
    return r != ERROR_FILE_NOT_FOUND;
}

static char *hive_file_alloc(const char *sid_text)
{
    char *folder = profile_folder_alloc(sid_text);
    char *file = folder ? path_join(folder, "ntuser.dat") : nullptr;
    int e = errno;
    free(folder);
    errno = e;
    return file;
}

void load_user_hive(SuRun *run)
{
    if (!token_user_sid(run))
        return;
    if (run->debug)
        printf("Sid is %s\n", run->sid_text);
    if (hive_present(run->sid_text)) {
        if (run->debug)
            printf("HKEY_USERS\\%s already exists\n", run->sid_text);
        return;
    }
    if (!set_privilege("SeRestorePrivilege", 1)) {
        error_report("0##!Enabling SE_RESTORE_NAME privilege");
        return;
    }
    char *file = hive_file_alloc(run->sid_text);
    if (!file) {
        error_report("0##!Unable to locate user profile");
    } else {
        if (run->debug)
            printf("User hive is in %s\n", file);
        LONG r = RegLoadKeyA(HKEY_USERS, run->sid_text, file);
        if (r != ERROR_SUCCESS) {
            errno = (int)r;
            error_report("0##!Unable to load user hive \"%s\"", file);
        } else {
            run->hive_loaded = true;
        }
        free(file);
    }
    set_privilege("SeRestorePrivilege", 0);
}

void unload_user_hive(SuRun *run)
{
    if (!run->hive_loaded)
        return;
    run->hive_loaded = false;
    set_privilege("SeRestorePrivilege", 1);
    LONG r = RegUnLoadKeyA(HKEY_USERS, run->sid_text);
    if (r != ERROR_SUCCESS) {
        errno = (int)r;
        error_report("0##!Unable to unload user hive");
    }
    set_privilege("SeRestorePrivilege", 0);
}
