// The settings gset keeps in the registry: written by its Persistence
// page, applied when an interactive shell starts.  A value of another type
// than its own is passed over, as is a missing one.
#include "gset.h"
#include "gui_calls.h"
#include "../history/history.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <rt/win32.h>

static const char RESTORED_MARK[] = "SH_OPTION_SETTINGS_RESTORED";
static const char *const PROMPTS[] = {"PS1", "PS2", "PS3"};

// The value, when it exists with that type (heap, terminated); else null.
static char *saved_value(const char *name, unsigned long type, unsigned long *size)
{
    unsigned long got_type = 0;
    char *value = (char *)registry_value_alloc(HKEY_CURRENT_USER, GSET_REGISTRY_KEY, name, &got_type, size);
    if (value && got_type != type) {
        free(value);
        return nullptr;
    }
    return value;
}

static bool saved_dword(const char *name, DWORD *out)
{
    unsigned long size = 0;
    char *value = saved_value(name, REG_DWORD, &size);
    bool ok = value && size == sizeof *out;
    if (ok)
        memcpy(out, value, sizeof *out);
    free(value);
    return ok;
}

int saved_restore_flag(void)
{
    DWORD flag;
    return saved_dword("RestoreOptionSettings", &flag) && flag != 0;
}

// A setting saved by a script's shell must not turn the next interactive
// shell into something else: these stay as the command line made them.
static const char *const NEVER_RESTORED[] = {"login", "interactive", "noexec", "privileged"};

static void restore_option(const char *name, size_t length, int on, void *)
{
    char wanted[32];
    if (length >= sizeof wanted)
        return;
    memcpy(wanted, name, length);
    wanted[length] = 0;
    for (const char *never : NEVER_RESTORED)
        if (strcmp(wanted, never) == 0)
            return;
    if (unsigned char *byte = option_by_name(wanted))
        option_set(byte, on);
}

static void restore_text(const char *variable, const char *value_name)
{
    if (char *text = saved_value(value_name, REG_SZ, nullptr)) {
        var_set_text(var_lookup(variable, 0), 0, text);
        free(text);
    }
}

static void apply_saved(void *)
{
    var_set_number(var_lookup(RESTORED_MARK, 0), 0, 1);
    if (char *list = saved_value("OptionSettings", REG_SZ, nullptr)) {
        option_settings_walk(list, restore_option, nullptr);
        free(list);
    }
    for (const char *prompt : PROMPTS)
        restore_text(prompt, prompt);
    // The history is not open yet: it takes its size from HISTSIZE.
    DWORD size;
    if (saved_dword("HISTSIZE", &size))
        var_set_number(var_lookup("HISTSIZE", 0), 0, (int32_t)size);
    restore_text("HISTFILE", "HISTFILE");
}

void restore_saved_options(void)
{
    // Inherited from the shell that started this one.
    Variable *mark = var_find(RESTORED_MARK);
    if (mark && !text_is_unset(var_text(mark, 0)))
        var_unset(mark);
    if (!saved_restore_flag())
        return;
    // A failed assignment (an integer PS1 from the environment, say) is
    // reported and ends the restore, not the shell.
    guarded_evaluation(apply_saved, nullptr, 0);
}

static void set_dword(HKEY key, const char *name, DWORD value)
{
    LONG rc = advapi32.RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&value, sizeof value);
    if (rc != ERROR_SUCCESS)
        errno = (int)rc;
}

static void set_string(HKEY key, const char *name, const char *text)
{
    LONG rc = advapi32.RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)text, (DWORD)strlen(text) + 1);
    if (rc != ERROR_SUCCESS)
        errno = (int)rc;
}

void save_settings(int options, int restore)
{
    if (!bind_advapi32())
        return;
    HKEY key;
    DWORD disposition;
    char no_class[] = "";
    LONG rc = advapi32.RegCreateKeyExA(HKEY_CURRENT_USER, GSET_REGISTRY_KEY, 0, no_class,
                                       REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, &disposition);
    if (rc != ERROR_SUCCESS) {
        errno = (int)rc;
        return;
    }
    set_dword(key, "RestoreOptionSettings", restore ? 1 : 0);
    if (options) {
        char list[OPTION_SETTINGS_MAX];
        option_settings_format(list, sizeof list, option_table, OPTION_COUNT, option_flags);
        set_string(key, "OptionSettings", list);
        for (const char *prompt : PROMPTS)
            set_string(key, prompt, variable_text(prompt));
        if (history.file_name) {
            set_string(key, "HISTFILE", history.file_name);
            set_dword(key, "HISTSIZE", (DWORD)history.size);
        }
    }
    advapi32.RegCloseKey(key);
}
