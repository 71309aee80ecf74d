// tcgetattr and tcsetattr over the console input modes, and the control
// characters named by the environment.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <rt/console.h>
#include <rt/fd.h>
#include <windows.h>

enum : int {
    CC_DEFAULT_INTR = 3,     // Ctrl-C
    CC_DEFAULT_ERASE = 8,    // Ctrl-H
    CC_DEFAULT_KILL = 21,    // Ctrl-U
    CC_EOF = 26,             // Ctrl-Z
    CC_DELETE = 127,
    CONTROL_BITS = 0x1F,
};

extern "C" int control_char_from_env(const char *name, int fallback)
{
    const char *v = name ? getenv(name) : nullptr;
    if (!v)
        return fallback;
    if (v[0] == '?')
        return CC_DELETE;
    return (unsigned char)v[0] & CONTROL_BITS;
}

// The console handle of a descriptor: NULL with errno EBADF for a bad
// descriptor, with errno EINVAL for one that is not a console.
static HANDLE console_of(int fd, DWORD *mode)
{
    void *h = fd_handle(fd);
    if (h == FD_FREE) {
        errno = EBADF;
        return nullptr;
    }
    if (h == FD_ABSENT || !GetConsoleMode(h, mode)) {
        errno = EINVAL;
        return nullptr;
    }
    return h;
}

extern "C" int tcgetattr(int fd, struct termios *t)
{
    DWORD mode;
    if (!console_of(fd, &mode))
        return -1;
    if (!t) {
        errno = EINVAL;
        return -1;
    }
    memset(t, 0, sizeof *t);
    if (mode & ENABLE_LINE_INPUT)
        t->c_lflag |= ICANON;
    if (mode & ENABLE_ECHO_INPUT)
        t->c_lflag |= ECHO;
    if (mode & ENABLE_PROCESSED_INPUT) {
        t->c_lflag |= ISIG;
        t->c_oflag |= OPOST;
    }
    t->c_cc[VINTR] = (cc_t)control_char_from_env("SHELL_INTR", CC_DEFAULT_INTR);
    t->c_cc[VERASE] = (cc_t)control_char_from_env("SHELL_ERASE", CC_DEFAULT_ERASE);
    t->c_cc[VKILL] = (cc_t)control_char_from_env("SHELL_KILL", CC_DEFAULT_KILL);
    t->c_cc[VEOF] = CC_EOF;
    return 0;
}

extern "C" int tcsetattr(int fd, int, const struct termios *t)
{
    DWORD old;
    HANDLE h = console_of(fd, &old);
    if (!h)
        return -1;
    if (!t) {
        errno = EINVAL;
        return -1;
    }
    DWORD mode = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT;
    if ((t->c_lflag & ISIG) || (t->c_oflag & OPOST))
        mode |= ENABLE_PROCESSED_INPUT;
    if (t->c_lflag & ICANON)
        mode |= ENABLE_LINE_INPUT;
    if (t->c_lflag & ECHO)
        mode |= ENABLE_ECHO_INPUT;
    if (!SetConsoleMode(h, mode)) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

extern "C" int tcsendbreak(int, int)
{
    errno = EINVAL;
    return -1;
}
