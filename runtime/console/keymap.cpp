// Key translation: console key events to the characters and key codes that
// console_read_key returns.  The Windows 95 console delivers untranslated or
// late characters for several keys and layouts; the fixes below rebuild
// them.  A Windows NT console delivers translated characters, so there only
// AltGr, Alt-numpad entry, the shifted function keys and the final coding
// apply.
#include <string.h>
#include <rt/console.h>
#include "keymap.h"

// Virtual-key codes used by the rules.
enum : unsigned {
    K_BACK = 8,
    K_TAB = 9,
    K_CLEAR = 12,
    K_RETURN = 13,
    K_SHIFT = 16,
    K_CONTROL = 17,
    K_MENU = 18,          // either Alt key
    K_CAPITAL = 20,
    K_ESCAPE = 27,
    K_SPACE = 32,
    K_PRIOR = 33,
    K_NEXT = 34,
    K_END = 35,
    K_HOME = 36,
    K_LEFT = 37,
    K_UP = 38,
    K_RIGHT = 39,
    K_DOWN = 40,
    K_INSERT = 45,
    K_DELETE = 46,
    K_2 = 50,
    K_6 = 54,
    K_7 = 55,
    K_NUMPAD0 = 96,
    K_NUMPAD9 = 105,
    K_MULTIPLY = 106,
    K_F1 = 112,
    K_F12 = 123,
    K_NUMLOCK = 144,
    K_SCROLL = 145,
    K_OEM_1 = 186,        // the keys whose characters vary by layout
    K_OEM_MINUS = 189,
    K_OEM_2 = 191,
    K_OEM_3 = 192,
    K_OEM_4 = 219,
    K_OEM_5 = 220,
    K_OEM_6 = 221,
    K_OEM_7 = 222,
    K_OEM_8 = 223,
};

constexpr int CH_CTRL_CARET = 30;        // Ctrl-^
constexpr int CH_CTRL_UNDERSCORE = 31;   // Ctrl-_
constexpr int CH_ALTGR_3 = 252;
constexpr int CH_ALTGR_CTRL_MASK = 0x9F;
constexpr int ACCENT_RING = 248;
constexpr int ACCENT_DIAERESIS = 249;

// The keypad keys with NumLock off, in the order of the digits 0 to 9.
static const unsigned char keypad_nav[10] = {
    K_INSERT, K_END, K_DOWN, K_NEXT, K_LEFT, K_CLEAR, K_RIGHT, K_HOME, K_UP, K_PRIOR,
};

// The digit of a numeric-keypad key, or -1.  The grey cursor keys share
// their codes with the keypad's but carry the enhanced bit.
static int keypad_digit(unsigned vk, unsigned long ks)
{
    if (vk >= K_NUMPAD0 && vk <= K_NUMPAD9)
        return (int)(vk - K_NUMPAD0);
    if (ks & (KS_NUMLOCK | KS_ENHANCED))
        return -1;
    for (int d = 0; d < 10; d++)
        if (keypad_nav[d] == vk)
            return d;
    return -1;
}

static bool keypad_navigation(unsigned vk)
{
    return vk == K_CLEAR || (vk >= K_PRIOR && vk <= K_DOWN) || vk == K_INSERT || vk == K_DELETE;
}

// The keys whose characters the Windows 95 console gets wrong with CapsLock
// on, and what the United States layout gives for them.
static const unsigned char us_keys[] = {
    K_OEM_3, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', K_OEM_MINUS, 187,
    K_OEM_5, K_OEM_4, K_OEM_6, K_OEM_1, K_OEM_7, 188, 190, K_OEM_2,
};
static const char us_plain[] = "`1234567890-=\\[];',./";
static const char us_shifted[] = "~!@#$%^&*()_+|{}:\"<>?";
static_assert(sizeof us_keys == sizeof us_plain - 1 && sizeof us_plain == sizeof us_shifted,
              "one character of each kind per key");

// Accented letters in the console's code page (850), by accent and letter;
// 0 where the pair has no letter.
struct DeadKeyRow {
    int accent;
    unsigned char letter[14];
};
static const char dead_letters[] = "AEIOUYNaeiouyn";
static const DeadKeyRow dead_rows[] = {
    { '\'', { 181, 144, 214, 224, 233, 237, 0, 160, 130, 161, 162, 163, 236, 0 } },
    { '^', { 182, 210, 215, 226, 234, 0, 0, 131, 136, 140, 147, 150, 0, 0 } },
    { '`', { 183, 212, 222, 227, 235, 0, 0, 133, 138, 141, 149, 151, 0, 0 } },
    { '~', { 199, 0, 0, 229, 0, 0, 165, 198, 0, 0, 228, 0, 0, 164 } },
    { ACCENT_RING, { 143, 0, 0, 0, 0, 0, 0, 134, 0, 0, 0, 0, 0, 0 } },
    { ACCENT_DIAERESIS, { 142, 211, 216, 153, 154, 0, 0, 132, 137, 139, 148, 129, 152, 0 } },
    // Shift with the quote key of United States-International is its
    // diaeresis.
    { '"', { 142, 211, 216, 153, 154, 0, 0, 132, 137, 139, 148, 129, 152, 0 } },
};

static int combine_dead_key(int accent, int ch)
{
    const char *at = ch ? strchr(dead_letters, ch) : nullptr;
    if (!at)
        return ch;
    for (const DeadKeyRow &row : dead_rows)
        if (row.accent == accent) {
            int c = row.letter[at - dead_letters];
            return c ? c : ch;
        }
    return ch;
}

static bool ascii_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The language is the last two digits of the layout name.
static bool layout_language(const char *layout, const char *lang)
{
    size_t n = strlen(layout);
    return n >= 2 && strcmp(layout + n - 2, lang) == 0;
}

// A Windows 95 key without a character, no Alt and no Ctrl, that is a dead
// key on this layout: the accent, 0 when it is none, -1 when the key gives
// nothing at all.
static int win95_dead_key(unsigned vk, bool shift, const char *layout)
{
    bool us_intl = strcmp(layout, "00010409") == 0;
    bool french = layout_language(layout, "0c");
    switch (vk) {
    case K_6:
        return shift && us_intl ? '^' : 0;
    case K_OEM_3:
        return !us_intl ? 0 : shift ? '~' : '`';
    case K_OEM_5:
        return shift ? ACCENT_RING : '^';
    case K_OEM_6:
        if (french)
            return shift ? ACCENT_DIAERESIS : '^';
        return shift ? '`' : '\'';
    case K_OEM_7:
        if (french)
            return -1;
        return !us_intl ? 0 : shift ? '"' : '\'';
    default:
        return 0;
    }
}

// Windows 95 gives some keys without a character: what they stand for.
static int win95_plain_character(unsigned vk, unsigned long ks)
{
    bool shift = ks & KS_SHIFT, ctrl = ks & KS_CTRL;
    if (ctrl && shift) {
        if (vk == K_6)
            return CH_CTRL_CARET;
        if (vk == K_OEM_MINUS)
            return CH_CTRL_UNDERSCORE;
        return 0;
    }
    if (ctrl || (ks & KS_ALT))
        return 0;
    switch (vk) {
    case K_BACK:
    case K_TAB:
    case K_RETURN:
    case K_ESCAPE:
    case K_SPACE:
        return (int)vk;
    case K_6:
        return !shift ? 0 : (ks & KS_CAPSLOCK) ? '6' : '^';
    case K_OEM_3:
        return shift ? '~' : '`';
    case K_OEM_7:
        return shift ? '"' : '\'';
    default:
        return 0;
    }
}

int translate_key(const KeyRecord *rec, KeyState *s, const char *layout, int win95)
{
    unsigned vk = rec->vk;
    int ch = rec->ch;
    unsigned long ks = rec->state;
    bool down = rec->down != 0;

    // AltGr.  Windows 95 reports it as the right Alt key and leaves the
    // character to us; Windows NT reports right Alt with left Ctrl and
    // delivers the character.
    if (win95) {
        if (vk == K_MENU && (ks & KS_ENHANCED)) {
            s->altgr_down = down;
            return KEY_NOTHING;
        }
        if (s->altgr_down) {
            ks &= ~KS_RIGHT_ALT;
            if (!ch && vk == K_2)
                ch = '~';
            else if (!ch && vk == K_7)
                ch = '`';
            if (ch == '3')
                ch = CH_ALTGR_3;
            if (ks & KS_CTRL)
                ch &= CH_ALTGR_CTRL_MASK;
            if (!ch)
                return KEY_NOTHING;
        }
    } else if ((ks & KS_RIGHT_ALT) && (ks & KS_LEFT_CTRL)) {
        ks &= ~(KS_RIGHT_ALT | KS_LEFT_CTRL);
        if (!ch)
            return KEY_NOTHING;
    }

    // Alt with keypad digits enters a character by its decimal code,
    // delivered when Alt is released.
    int digit = keypad_digit(vk, ks);
    if ((ks & KS_ALT) && digit >= 0) {
        if (down)
            s->alt_number = s->alt_number * 10 + (unsigned)digit;
        return KEY_NOTHING;
    }
    if (vk == K_MENU && !down && s->alt_number) {
        int c = (int)(s->alt_number & 0xFF);
        s->alt_number = 0;
        return c;
    }
    s->alt_number = 0;

    // Releases are ignored, except for the keys whose characters the
    // Windows 95 console delivers only on release.
    if (win95) {
        bool late = vk == K_RETURN || ((vk == K_OEM_5 || vk == K_OEM_6) && !ch) ||
                    (vk == K_MULTIPLY && ch == '*' && (ks & KS_SHIFT));
        if (vk == K_RETURN) {
            // Only a press seen by this reader counts: the release of the
            // Enter that started the program is not a key.
            if (down) {
                s->enter_down = 1;
                return KEY_NOTHING;
            }
            if (!s->enter_down)
                return KEY_NOTHING;
            s->enter_down = 0;
            if (!ch)
                ch = '\r';
        } else if (late == down)
            return KEY_NOTHING;
    } else if (!down)
        return KEY_NOTHING;

    bool shift = ks & KS_SHIFT, ctrl = ks & KS_CTRL, alt = ks & KS_ALT;
    if (layout_language(layout, "07") && vk == K_OEM_5 && !ch && ctrl)
        ch = CH_CTRL_CARET;
    if (win95 && !ch && !alt && !ctrl) {
        int accent = win95_dead_key(vk, shift, layout);
        if (accent < 0)
            return KEY_NOTHING;
        if (accent) {
            s->dead_key = accent;
            return KEY_NOTHING;
        }
    }
    if (ch && s->dead_key) {
        ch = combine_dead_key(s->dead_key, ch);
        s->dead_key = 0;
    }
    if (win95 && (ks & KS_CAPSLOCK) && ch > ' ' && ch < 127 && !ascii_letter(ch)) {
        for (size_t i = 0; i < sizeof us_keys; i++)
            if (us_keys[i] == vk) {
                ch = (unsigned char)(shift ? us_shifted[i] : us_plain[i]);
                break;
            }
    }
    // The keypad's divide key, which some layouts report as their own
    // slash or minus key.
    if ((ks & KS_ENHANCED) && (vk == K_OEM_MINUS || vk == K_OEM_2 || vk == K_OEM_8))
        ch = '/';
    if (win95 && !ch) {
        ch = win95_plain_character(vk, ks);
        // With NumLock on, Windows 95 reports Shift with the keypad's
        // navigation keys.
        if (!ch && shift && (ks & KS_NUMLOCK) && keypad_navigation(vk))
            ks &= ~KS_SHIFT;
    }
    if (!win95 && !ch &&
        (vk == K_6 || vk == K_OEM_1 || vk == K_OEM_3 || (vk >= K_OEM_4 && vk <= K_OEM_7)))
        return KEY_NOTHING;

    // Shift-F1 to Shift-F12 are F11 to F22.
    if (!ch && (ks & KS_SHIFT) && vk >= K_F1 && vk <= K_F12) {
        vk += 10;
        ks &= ~KS_SHIFT;
    }

    if (ch) {
        if (ks & KS_ALT)
            return ch | KEY_CODE | KEY_ALT;
        if (ch == K_TAB && (ks & KS_SHIFT))
            return KEY_SHIFT_TAB;
        return ch;
    }
    switch (vk) {
    case K_SHIFT:
    case K_CONTROL:
    case K_MENU:
    case K_CAPITAL:
    case K_NUMLOCK:
    case K_SCROLL:
        return KEY_NOTHING;
    default:
        break;
    }
    int code = (int)vk | KEY_CODE;
    if (ks & KS_ALT)
        code |= KEY_ALT;
    if (ks & KS_CTRL)
        code |= KEY_CTRL;
    if (ks & KS_SHIFT)
        code |= KEY_SHIFT;
    return code;
}
