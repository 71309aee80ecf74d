// Test helper for the descriptor layer, seen from a child process.
//   fdprobe sigpipe          write to a pipe whose reader is closed; the
//                            SIGPIPE default ends the process (269)
//   fdprobe handles H...     for each hexadecimal handle value: [text] read
//                            from its start, or [invalid] when the handle
//                            does not exist in this process
//   fdprobe console          (inside a console) one line per console case:
//                            name, whether it opened, isatty, a write's result
#include <string.h>
#include <fcntl.h>
#include <unistd.h>
#include <windows.h>

static void put(const char *s) { write(1, s, strlen(s)); }

static unsigned long hex_value(const char *s)
{
    unsigned long v = 0;
    for (; *s; s++)
        v = v * 16 + (unsigned long)(*s <= '9' ? *s - '0' : (*s | 0x20) - 'a' + 10);
    return v;
}

int main(int argc, char **argv, char **)
{
    if (argc > 1 && strcmp(argv[1], "sigpipe") == 0) {
        int fds[2];
        if (pipe(fds) != 0)
            return 2;
        close(fds[0]);
        int r = (int)write(fds[1], "x", 1);
        put(r < 0 ? "write returned -1\n" : "write succeeded\n");
        return 3;
    }
    if (argc > 1 && strcmp(argv[1], "handles") == 0) {
        for (int i = 2; i < argc; i++) {
            HANDLE h = (HANDLE)hex_value(argv[i]);
            char buf[64];
            DWORD got = 0, flags;
            if (!GetHandleInformation(h, &flags) || GetFileType(h) != FILE_TYPE_DISK ||
                SetFilePointer(h, 0, nullptr, FILE_BEGIN) != 0 ||
                !ReadFile(h, buf, sizeof buf - 1, &got, nullptr)) {
                put("[invalid]\n");
                continue;
            }
            buf[got] = 0;
            put("[");
            put(buf);
            put("]\n");
        }
        return 0;
    }
    if (argc > 1 && strcmp(argv[1], "console") == 0) {
        struct { const char *path; int flags; } cases[] = {
            { "/dev/tty", O_RDWR }, { "con", O_RDWR }, { "/dev/con", O_WRONLY },
            { "CONIN$", O_RDONLY }, { "conout$", O_WRONLY },
        };
        put(isatty(0) ? "stdin tty\n" : "stdin not tty\n");
        for (auto &c : cases) {
            int fd = open(c.path, c.flags);
            put(c.path);
            put(fd < 0 ? ": not opened" : ": opened");
            if (fd >= 0) {
                put(isatty(fd) ? ", tty" : ", not tty");
                put(write(fd, "", 0) == 0 ? ", writes" : ", does not write");
                close(fd);
            }
            put("\n");
        }
        return 0;
    }
    put("usage: fdprobe sigpipe | handles H... | console\n");
    return 2;
}
