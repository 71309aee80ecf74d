// Finding a command file with the executable extensions of PATHEXT.
#include "../shell.h"
#include <rt/path.h>
#include <string.h>
#include <windows.h>

static const char DEFAULT_EXTENSIONS[] = ".com;.exe;.ksh;.bat;.cmd;";

static bool file_there(const char *path)
{
    DWORD a = GetFileAttributesA(rootdir_path(path));
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

static const char *extension_list(int flags)
{
    if (flags & CS_SCRIPT)
        return ".ksh;";
    const char *text = variable_or_null("PATHEXT");
    return text ? text : DEFAULT_EXTENSIONS;
}

// The name found is the work buffer's text, which grows as extensions are
// tried; path is copied there first when it lies elsewhere.
int find_executable(char *path, int flags)
{
    if (path != work_buffer.data)
        path = workbuf_set(path);
    uint32_t length = (uint32_t)strlen(path);
    if (strchr(path_base_name(path), '.') && file_there(path))
        return 1;
    const char *list = extension_list(flags);
    for (const char *p = list; *p; ) {
        const char *semicolon = strchr(p, ';');
        size_t n = semicolon ? (size_t)(semicolon - p) : strlen(p);
        if (n) {
            work_buffer.length = length;
            work_buffer.data[length] = 0;
            workbuf_insert(length, (uint32_t)n, p);
            if (file_there(work_buffer.data))
                return 1;
        }
        p += n + (semicolon ? 1 : 0);
    }
    work_buffer.length = length;
    work_buffer.data[length] = 0;
    return 0;
}
