// The child's side of the ArgBlock: accept a block only when it was written
// for this very process, and only within the size of its view.
#include <rt/argblock.h>
#include <windows.h>

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

ArgBlockView argblock_accept(const char *hex)
{
    ArgBlockView refused = {};
    unsigned long value = 0;
    int digits = 0;
    for (; *hex; hex++, digits++) {
        int d = hex_digit(*hex);
        if (d < 0 || digits == 8)
            return refused;
        value = value * 16 + (unsigned)d;
    }
    if (digits == 0)
        return refused;
    const char *view = (const char *)MapViewOfFile((HANDLE)value, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view)
        return refused;
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(view, &info, sizeof info) || info.RegionSize < ARGBLOCK_HEADER)
        return refused;
    const char *end = view + info.RegionSize;
    const unsigned long *words = (const unsigned long *)view;
    // A block of another process is left mapped and ignored.
    if (words[ARGBLOCK_PID_OFFSET / 4] != GetCurrentProcessId())
        return refused;
    long argc = (long)words[ARGBLOCK_ARGC_OFFSET / 4];
    if (argc < 0 || argc > (end - view))
        return refused;
    // Every string must end inside the view.
    const char *s = view + ARGBLOCK_HEADER;
    for (long i = 0; i < argc; i++) {
        size_t n = strnlen_within(s, end);
        if (s + n >= end)
            return refused;
        s += n + 1;
    }
    // The block is ours for life; our own children get blocks of their own,
    // so the handle stops being passed down (it was inherited to reach us).
    SetHandleInformation((HANDLE)value, HANDLE_FLAG_INHERIT, 0);
    ArgBlockView accepted = { (int)argc, view + ARGBLOCK_HEADER, end };
    return accepted;
}
