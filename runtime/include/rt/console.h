/* The console as a terminal: a key reader with a time-out and a wake-up,
   the window's size and handle, and password input. */
#ifndef RT_CONSOLE_H
#define RT_CONSOLE_H

#include <stdio.h>
#include <termios.h>
#include <rt/cdefs.h>

/* A result of console_read_key above 255 is a key code: the virtual-key
   code in the low 16 bits with these marks.  A character typed with Alt is
   the character | KEY_CODE | KEY_ALT. */
#define KEY_CODE 0x100000
#define KEY_SHIFT 0x10000
#define KEY_CTRL 0x20000
#define KEY_ALT 0x40000
#define KEY_SHIFT_TAB (KEY_CODE | KEY_SHIFT | 9)

/* The console input descriptor, when it is not descriptor 0, is moved to the
   first free slot from this one, beyond the numbers scripts redirect. */
#define CONSOLE_FD_LOW 10

struct HWND__;

RT_BEGIN
/* One key; -1 with errno EINTR when woken up (Ctrl-C, signal_wakeup) or
   timed out (after raise(SIGALRM)); -1 with errno set when there is no
   console to read. */
int console_read_key(void);
/* Seconds without a key before console_read_key times out, 0 for none;
   returns the previous value. */
int set_read_timeout(int seconds);
/* A character for the line editor: a key when the stream is on a console,
   getc otherwise; 3 with ISIG in `t` raises SIGINT first. */
int terminal_getc(FILE *stream, const struct termios *t);
/* The visible window of the standard output's screen buffer; LINES and
   COLUMNS override; 25 by 80 without a console.  Either pointer may be
   NULL.  Returns 0. */
int console_size(int *rows, int *cols);
/* The console's window, or NULL when there is none. */
struct HWND__ *console_window(void);
/* How console_window finds the window: GetConsoleWindow when kernel32 has
   it, the title search otherwise.  Tests replace the rows. */
typedef struct ConsoleWindowFinder {
    int (*available)(void);
    struct HWND__ *(__stdcall *get_console_window)(void);
    struct HWND__ *(*by_title)(void);
} ConsoleWindowFinder;
extern ConsoleWindowFinder console_window_finder;
/* The search by a temporary console title "ZQV - <process id>"; the old
   title is put back. */
struct HWND__ *console_window_by_title(void);
/* Drops the remembered window, so that console_window looks again. */
void console_window_forget(void);
/* A control character named by an environment variable: `fallback` when
   unset, 127 for "?", else the first character's low five bits. */
int control_char_from_env(const char *name, int fallback);
RT_END

#endif
