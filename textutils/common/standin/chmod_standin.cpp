// Stand-in for chmod until the file-operations module lands: the owner's
// write bit decides the read-only attribute.
#include <windows.h>
#include <sys/types.h>

extern "C" int chmod(const char *path, mode_t mode)
{
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES)
        return -1;
    a = (mode & 0200) ? (a & ~(DWORD)FILE_ATTRIBUTE_READONLY) : (a | FILE_ATTRIBUTE_READONLY);
    return SetFileAttributesA(path, a) ? 0 : -1;
}
