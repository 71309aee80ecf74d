// Stand-in for tempnam until the temporary-names module lands: a name in
// the current directory made of the prefix and a counter.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

extern "C" char *tempnam(const char *, const char *prefix)
{
    static unsigned counter;
    if (!counter)
        counter = GetCurrentProcessId() & 0xFFFF;
    for (int tries = 0; tries < 1000; tries++) {
        char *name = (char *)malloc(strlen(prefix ? prefix : "") + 16);
        if (!name)
            return nullptr;
        strcpy(name, prefix ? prefix : "");
        char *p = name + strlen(name);
        unsigned v = counter++;
        for (int i = 0; i < 5; i++, v >>= 4)
            *p++ = "0123456789abcdef"[v & 15];
        *p = '\0';
        if (GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES)
            return name;
        free(name);
    }
    return nullptr;
}
