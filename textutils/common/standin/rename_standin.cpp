// Stand-in for rename until the file-operations module lands.
#include <windows.h>

extern "C" int rename(const char *from, const char *to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) ? 0 : -1;
}
