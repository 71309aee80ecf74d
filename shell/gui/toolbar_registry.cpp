// The toolbar's buttons in the registry: "Buttons" under the toolbar key
// and a subkey "Button N" per position.  Failures are silent: saving stops
// at the first failed write, loading at the first failed read.
#include "toolbar.h"
#include "gui_calls.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

const char TOOLBAR_KEY[] = "Software\\Dalvane\\Tamblet\\Shell\\Toolbar";
enum { KEY_NAME_MAX = 64, DPI_TEXT_MAX = 80 };

static void button_key_name(char *out, int position)
{
    snprintf(out, KEY_NAME_MAX, "%s\\Button %d", TOOLBAR_KEY, position);
}

static bool write_number(HKEY key, const char *name, DWORD value)
{
    return advapi32.RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&value, sizeof value) ==
           ERROR_SUCCESS;
}

// A value the button lacks is deleted: an older one of that name would
// come back with the next start (and an old command would run).
static bool write_text(HKEY key, const char *name, const char *text)
{
    if (!text) {
        LONG r = advapi32.RegDeleteValueA(key, name);
        return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
    }
    return advapi32.RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)text, (DWORD)strlen(text) + 1) ==
           ERROR_SUCCESS;
}

static bool save_button(int position)
{
    TBBUTTON b;
    memset(&b, 0, sizeof b);
    if (!user32.SendMessageA(toolbar_state.toolbar, TB_GETBUTTON, (WPARAM)position, (LPARAM)&b))
        return false;
    char name[KEY_NAME_MAX];
    button_key_name(name, position);
    HKEY key;
    if (advapi32.RegCreateKeyExA(HKEY_CURRENT_USER, name, 0, nullptr, 0, KEY_WRITE | KEY_READ, nullptr,
                                 &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool separator = (b.fsStyle & STYLE_SEPARATOR) != 0;
    bool ok = write_number(key, "Style", separator ? (DWORD)STYLE_SEPARATOR : (DWORD)b.fsStyle);
    ToolbarButton *slot = separator ? nullptr : toolbar_slot_at(position);
    ok = ok && write_number(key, "Bitmap", separator ? 0 : (DWORD)b.iBitmap);
    ok = ok && write_number(key, "Type", slot ? (DWORD)slot->type : 0);
    ok = ok && write_text(key, "Command", slot ? slot->command : nullptr);
    ok = ok && write_text(key, "Command Up", slot ? slot->command_up : nullptr);
    ok = ok && write_text(key, "Tooltip", slot ? slot->tooltip : nullptr);
    if (separator) {
        // A separator reads nothing but its style; its subkey holds no
        // button values that a later save could leave half replaced.
        advapi32.RegDeleteValueA(key, "Bitmap");
        advapi32.RegDeleteValueA(key, "Type");
    }
    advapi32.RegCloseKey(key);
    return ok;
}

void toolbar_save_buttons(void)
{
    if (!toolbar_state.toolbar || !bind_advapi32())
        return;
    HKEY key;
    if (advapi32.RegCreateKeyExA(HKEY_CURRENT_USER, TOOLBAR_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                 nullptr) != ERROR_SUCCESS)
        return;
    int count = toolbar_button_count();
    bool ok = write_number(key, "Buttons", (DWORD)count);
    advapi32.RegCloseKey(key);
    for (int i = 0; ok && i < count; i++)
        ok = save_button(i);
}

static bool read_number(HKEY key, const char *name, DWORD *out)
{
    DWORD type = 0, size = sizeof *out;
    return advapi32.RegQueryValueExA(key, name, nullptr, &type, (BYTE *)out, &size) == ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof *out;
}

// A text of at most TOOLBAR_TEXT_MAX bytes replaces the field's copy when
// the value is there.
static void read_text(HKEY key, const char *name, char **field)
{
    char text[TOOLBAR_TEXT_MAX + 1];
    DWORD type = 0, size = TOOLBAR_TEXT_MAX;
    if (advapi32.RegQueryValueExA(key, name, nullptr, &type, (BYTE *)text, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return;
    text[size < (DWORD)TOOLBAR_TEXT_MAX ? size : (DWORD)TOOLBAR_TEXT_MAX] = 0;
    toolbar_set_text(field, text);
}

// Inserts the button kept for that position: false when loading ends.
static bool load_button(int position, int *next_slot)
{
    char name[KEY_NAME_MAX];
    button_key_name(name, position);
    HKEY key;
    if (advapi32.RegOpenKeyExA(HKEY_CURRENT_USER, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD style = 0, number = 0;
    bool ok = read_number(key, "Style", &style);
    if (ok && style == (DWORD)STYLE_SEPARATOR) {
        ok = toolbar_insert_separator(position);
    } else if (ok) {
        ToolbarButton &slot = toolbar_slots[(*next_slot)++];
        // What an earlier load left in the slot is no part of this button.
        toolbar_free_texts(&slot);
        slot.type = BUTTON_NORMAL;
        slot.button.fsStyle = (BYTE)style;
        if (read_number(key, "Bitmap", &number))
            slot.button.iBitmap = (int)number;
        if (read_number(key, "Type", &number) && number <= BUTTON_WINEXEC)
            slot.type = (int32_t)number;
        read_text(key, "Command", &slot.command);
        read_text(key, "Command Up", &slot.command_up);
        read_text(key, "Tooltip", &slot.tooltip);
        slot.button.idCommand = (int)(&slot - toolbar_slots) + 1;
        slot.button.fsState = TBSTATE_ENABLED;
        slot.button.iString = 1;
        slot.in_use = 1;
        ok = toolbar_insert(position, &slot.button);
        if (!ok)
            slot.in_use = 0;
    }
    advapi32.RegCloseKey(key);
    return ok;
}

void toolbar_load_buttons(int reset)
{
    if (!toolbar_state.toolbar || !bind_advapi32())
        return;
    if (reset) {
        for (int i = toolbar_button_count() - 1; i >= 0; i--)
            user32.SendMessageA(toolbar_state.toolbar, TB_DELETEBUTTON, (WPARAM)i, 0);
        for (int i = 0; i < TOOLBAR_SLOTS; i++)
            toolbar_slots[i].in_use = 0;
    }
    HKEY key;
    DWORD count = 0;
    if (advapi32.RegOpenKeyExA(HKEY_CURRENT_USER, TOOLBAR_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    bool ok = read_number(key, "Buttons", &count);
    advapi32.RegCloseKey(key);
    int next_slot = 0;
    for (DWORD i = 0; ok && i < count && next_slot < TOOLBAR_SLOTS; i++)
        ok = load_button((int)i, &next_slot);
}

int display_dpi(void)
{
    char text[DPI_TEXT_MAX + 1];
    HKEY key;
    if (!bind_advapi32() ||
        advapi32.RegOpenKeyExA(HKEY_CURRENT_CONFIG, "Display\\Settings", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD size = DPI_TEXT_MAX;
    memset(text, 0, sizeof text);
    LONG r = advapi32.RegQueryValueExA(key, "DPILogicalX", nullptr, nullptr, (BYTE *)text, &size);
    advapi32.RegCloseKey(key);
    return r == ERROR_SUCCESS ? (int)atol(text) : 0;
}
