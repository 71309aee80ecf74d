/* Console key events to characters and key codes.  A pure function of the
   event, the reader's state, the keyboard layout and the Windows family, so
   that no console is needed to check it. */
#ifndef CONSOLE_KEYMAP_H
#define CONSOLE_KEYMAP_H

/* The control-key state bits of a console key event. */
enum : unsigned long {
    KS_RIGHT_ALT = 0x1,
    KS_LEFT_ALT = 0x2,
    KS_RIGHT_CTRL = 0x4,
    KS_LEFT_CTRL = 0x8,
    KS_SHIFT = 0x10,
    KS_NUMLOCK = 0x20,
    KS_SCROLLLOCK = 0x40,
    KS_CAPSLOCK = 0x80,
    KS_ENHANCED = 0x100,
    KS_ALT = KS_RIGHT_ALT | KS_LEFT_ALT,
    KS_CTRL = KS_RIGHT_CTRL | KS_LEFT_CTRL,
};

/* One key event as the console delivers it: the character is the one byte
   of the console's code page, 0 when the key gives none. */
typedef struct KeyRecord {
    unsigned short vk;
    unsigned char ch;
    unsigned char down;
    unsigned long state;
} KeyRecord;

/* What the reader remembers between events. */
typedef struct KeyState {
    int dead_key;            /* the accent waiting for a letter, 0 for none */
    int altgr_down;          /* Windows 95: the right Alt key is held */
    int enter_down;          /* Windows 95: Enter was pressed, not yet released */
    unsigned alt_number;     /* digits typed on the keypad with Alt held */
} KeyState;

/* The result for an event that gives no key; the reader reads on. */
enum { KEY_NOTHING = -1 };

/* `layout` is the eight-digit layout name with its last character in lower
   case ("00000409", "0000040c", "00010409").  The result is a character
   (0 to 255, plus KEY_CODE | KEY_ALT when typed with Alt), a key code
   (KEY_CODE | modifiers | virtual key) or KEY_NOTHING. */
int translate_key(const KeyRecord *rec, KeyState *state, const char *layout, int win95);

#endif
