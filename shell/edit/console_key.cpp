// Console virtual keys for the line editor: the arrow and editing keys
// become keys of the editing mode (vi letters in command mode, emacs
// control keys); other virtual keys are swallowed, and the scrolling keys
// scroll the console window on the way.
#include <rt/console.h>
#include "edit.h"

enum : int {
    VK_BREAK = 3,
    VK_PAGE_UP = 33,
    VK_PAGE_DOWN = 34,
    VK_END_KEY = 35,
    VK_HOME_KEY = 36,
    VK_LEFT_KEY = 37,
    VK_UP_KEY = 38,
    VK_RIGHT_KEY = 39,
    VK_DOWN_KEY = 40,
    VK_INSERT_KEY = 45,
    VK_DELETE_KEY = 46,
    VK_MASK = 0xFFFF,
    KEY_TABLE_SIZE = 8,
};

// The first slot is Insert in vi mode and Ctrl-Break otherwise.
static const int key_table[KEY_TABLE_SIZE] = {
    VK_BREAK, VK_UP_KEY, VK_LEFT_KEY, VK_RIGHT_KEY, VK_DOWN_KEY, VK_DELETE_KEY, VK_HOME_KEY, VK_END_KEY,
};
static const char vi_row[KEY_TABLE_SIZE + 1] = "ikhljx0$";
static const char emacs_row[KEY_TABLE_SIZE] = { 0x00, 0x10, 0x02, 0x06, 0x0E, 0x04, 0x01, 0x05 };

static int table_slot(int vk, bool vi)
{
    for (int i = 0; i < KEY_TABLE_SIZE; i++) {
        int entry = i == 0 && vi ? VK_INSERT_KEY : key_table[i];
        if (entry == vk)
            return i;
    }
    return -1;
}

static void scroll(int vk)
{
    if (!edit_host.scroll_window)
        return;
    switch (vk) {
    case VK_PAGE_UP: edit_host.scroll_window(SCROLL_PAGE_UP); break;
    case VK_PAGE_DOWN: edit_host.scroll_window(SCROLL_PAGE_DOWN); break;
    case VK_UP_KEY: edit_host.scroll_window(SCROLL_LINE_UP); break;
    case VK_DOWN_KEY: edit_host.scroll_window(SCROLL_LINE_DOWN); break;
    }
}

// Shift and Ctrl do not change what an arrow means; a key with Alt (and
// every character typed with Alt) is no key of the table.
int console_key(int key, int emacs, int command_mode)
{
    if (key < 0 || !(key & KEY_CODE))
        return key;
    int vk = key & VK_MASK;
    if ((emacs || command_mode) && !(key & KEY_ALT)) {
        int slot = table_slot(vk, !emacs);
        if (slot >= 0)
            return emacs ? emacs_row[slot] : vi_row[slot];
    }
    scroll(vk);
    return KEY_SWALLOWED;
}
