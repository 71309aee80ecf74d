// The login form's environment: what Windows gives a new logon (the
// machine's folders, the user's profile, name and domain), then the values
// of the system's and the user's Environment keys and of the user's
// Volatile Environment, expanded against the environment being built, so
// that %USERPROFILE% is the new user's.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/path.h>
#include <rt/report.h>
#include "su.h"
#include "env_list.h"

static const char system_environment[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
static const char volatile_environment[] = "Volatile Environment";

// Machine-wide values a new logon has whoever logs on: su's own are the
// machine's.
static const char *const machine_values[] = {
    "SystemRoot",         "SystemDrive",         "ALLUSERSPROFILE",         "ProgramData",
    "PUBLIC",             "ProgramFiles",        "ProgramFiles(x86)",       "ProgramW6432",
    "CommonProgramFiles", "CommonProgramFiles(x86)", "CommonProgramW6432", "COMPUTERNAME",
};

static bool set_from(EnvList *env, const char *name, const char *value)
{
    return !value || env_list_set(env, name, value);
}

static bool logon_values(SuRun *run, EnvList *env)
{
    for (const char *name : machine_values)
        if (!set_from(env, name, getenv(name)))
            return false;
    char *profile = token_user_sid(run) ? profile_folder_alloc(run->sid_text) : nullptr;
    bool ok = set_from(env, "USERPROFILE", profile);
    if (ok && profile) {
        int drive = drive_prefix_length(profile);
        if (drive > 0) {
            char saved = profile[drive];
            profile[drive] = 0;
            ok = env_list_set(env, "HOMEDRIVE", profile);
            profile[drive] = saved;
            ok = ok && env_list_set(env, "HOMEPATH", profile[drive] ? profile + drive : "\\");
        }
    }
    free(profile);
    const char *domain = run->domain ? run->domain : run->account_domain[0] ? run->account_domain : nullptr;
    return ok && env_list_set(env, "USERNAME", run->name) && set_from(env, "USERDOMAIN", domain);
}

// The keys, and how their values join the list.
enum KeyKind {
    SYSTEM_KEY,
    USER_KEY,       // its Path goes after the system's, as Windows joins them
    VOLATILE_KEY,   // fills only names nothing else has set
};

// One value of an Environment key into the list.
static bool add_value(EnvList *env, const char *name, DWORD type, const char *data, KeyKind kind)
{
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return true;
    if (kind == VOLATILE_KEY && env_list_get(env, name))
        return true;
    char *value = type == REG_EXPAND_SZ ? env_expand_alloc(data, env) : strdup(data);
    if (!value)
        return false;
    const char *system_path = kind == USER_KEY && strcasecmp(name, "Path") == 0 ? env_list_get(env, "Path") : nullptr;
    bool ok;
    if (system_path && *system_path && *value) {
        char *joined = (char *)malloc(strlen(system_path) + strlen(value) + 2);
        ok = joined != nullptr;
        if (ok) {
            strcpy(joined, system_path);
            strcat(joined, ";");
            strcat(joined, value);
            ok = env_list_set(env, name, joined);
        }
        free(joined);
    } else {
        ok = env_list_set(env, name, value);
    }
    free(value);
    return ok;
}

static bool add_key_values(EnvList *env, HKEY key, KeyKind kind)
{
    DWORD name_max = 0, data_max = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &name_max,
                         &data_max, nullptr, nullptr) != ERROR_SUCCESS) {
        system_call_failed("RegEnumValue");
        return true;
    }
    char *name = (char *)malloc(name_max + 1);
    char *data = (char *)malloc(data_max + 1);
    bool ok = name && data;
    for (DWORD i = 0; ok; i++) {
        DWORD name_size = name_max + 1, data_size = data_max, type = REG_NONE;
        LONG r = RegEnumValueA(key, i, name, &name_size, nullptr, &type, (BYTE *)data, &data_size);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS) {
            errno = (int)r;
            system_call_failed("RegEnumValue");
            break;
        }
        data[data_size < data_max + 1 ? data_size : data_max] = 0;
        ok = add_value(env, name, type, data, kind);
    }
    free(name);
    free(data);
    return ok;
}

// What Windows records for the user's logons, the application-data folders
// among it: names the logon's own values and the Environment keys left
// unset.  A user who has none adds nothing.
static bool add_volatile_values(EnvList *env)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, volatile_environment, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return true;
    bool ok = add_key_values(env, key, VOLATILE_KEY);
    RegCloseKey(key);
    return ok;
}

// The two keys, opened as the user: HKEY_CURRENT_USER is closed first so
// that it opens the impersonated user's key, and again afterwards, so that
// su's own uses open its own.
static bool open_keys(SuRun *run, HKEY *user, HKEY *system)
{
    if (!ImpersonateLoggedOnUser(run->token)) {
        system_call_failed("ImpersonateLoggedOnUser");
        return false;
    }
    RegCloseKey(HKEY_CURRENT_USER);
    LONG r = RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_QUERY_VALUE, user);
    if (r != ERROR_SUCCESS) {
        errno = (int)r;
        error_report("0##!Can't open user environment");
    } else if ((r = RegOpenKeyExA(HKEY_LOCAL_MACHINE, system_environment, 0, KEY_QUERY_VALUE, system)) !=
               ERROR_SUCCESS) {
        errno = (int)r;
        error_report("0##!Can't open system environment");
        RegCloseKey(*user);
    }
    if (r != ERROR_SUCCESS) {
        RevertToSelf();
        RegCloseKey(HKEY_CURRENT_USER);
    }
    return r == ERROR_SUCCESS;
}

char **login_environment(SuRun *run)
{
    EnvList env = { nullptr, 0, 0 };
    HKEY user, system;
    if (!logon_values(run, &env)) {
        error_report("0##Insufficient memory");
        env_list_free(&env);
        return nullptr;
    }
    if (!open_keys(run, &user, &system)) {
        env_list_free(&env);
        return nullptr;
    }
    bool ok = add_key_values(&env, system, SYSTEM_KEY) && add_key_values(&env, user, USER_KEY) &&
              add_volatile_values(&env);
    RegCloseKey(system);
    RegCloseKey(user);
    RevertToSelf();
    RegCloseKey(HKEY_CURRENT_USER);
    if (!ok) {
        errno = ENOMEM;
        error_report("0##!Insufficient memory");
        env_list_free(&env);
        return nullptr;
    }
    return env.entries;
}
