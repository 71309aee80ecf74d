// The UNC forms of a path: as it stands when it is one already, the local
// device form (\\.\C:\dir) on a local drive, and the universal name of a
// network drive's connection.
#include "share_forms.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>

enum { FULL_PATH_SIZE = 260, REMOTE_INFO_SIZE = 272, SYSTEM_MORE_DATA = 234 };

static char *copy_of(const char *text, size_t n)
{
    char *r = (char *)malloc(n + 1);
    if (!r) {
        errno = ENOMEM;
        return nullptr;
    }
    memcpy(r, text, n);
    r[n] = 0;
    return r;
}

static bool is_slash(char c)
{
    return c == '/' || c == '\\';
}

// "\\server\share\rest": the server alone, or "\\server\share".
static char *unc_part(const char *unc, ShareForm form)
{
    const char *server = unc + 2;
    const char *server_end = server + strcspn(server, "\\/");
    if (form == FORM_SERVER)
        return copy_of(server, (size_t)(server_end - server));
    if (!*server_end)
        return copy_of(unc, strlen(unc));
    const char *share = server_end + 1;
    const char *share_end = share + strcspn(share, "\\/");
    return copy_of(unc, (size_t)(share_end - unc));
}

static char *local_form(const char *full, ShareForm form)
{
    switch (form) {
    case FORM_SERVER: return copy_of(".", 1);
    case FORM_SHARE: return copy_of(full, 2);
    default: break;
    }
    size_t n = strlen(full);
    char *r = (char *)malloc(n + 5);
    if (!r) {
        errno = ENOMEM;
        return nullptr;
    }
    memcpy(r, "\\\\.\\", 4);
    memcpy(r + 4, full, n + 1);
    return r;
}

// The connection's record in a buffer of the size the system asks for.
static RemoteNameInfo *remote_info_alloc(const char *full)
{
    unsigned long size = REMOTE_INFO_SIZE;
    for (int tries = 0; tries < 4; tries++) {
        RemoteNameInfo *info = (RemoteNameInfo *)malloc(size);
        if (!info) {
            errno = ENOMEM;
            return nullptr;
        }
        unsigned long asked = size;
        unsigned long r = share_calls.universal_name(full, REMOTE_NAME_LEVEL, info, &asked);
        if (r == 0)
            return info;
        free(info);
        if (r != SYSTEM_MORE_DATA || asked <= size) {
            errno = (int)r;
            return nullptr;
        }
        size = asked;
    }
    errno = SYSTEM_MORE_DATA;
    return nullptr;
}

static char *network_form(const char *full, ShareForm form)
{
    RemoteNameInfo *info = remote_info_alloc(full);
    if (!info)
        return nullptr;
    const char *connection = info->connection_name ? info->connection_name : "";
    char *r = form == FORM_WHOLE ? copy_of(info->universal_name ? info->universal_name : "",
                                           strlen(info->universal_name ? info->universal_name : ""))
              : is_slash(connection[0]) && is_slash(connection[1]) ? unc_part(connection, form)
                                                                   : copy_of(connection, strlen(connection));
    free(info);
    return r;
}

char *share_form_alloc(const char *name, ShareForm form)
{
    char full[FULL_PATH_SIZE];
    char *file_part;
    unsigned long n = share_calls.full_path_name(name, sizeof full, full, &file_part);
    if (n == 0 || n >= sizeof full) {
        if (n >= sizeof full)
            errno = ENAMETOOLONG;
        return nullptr;
    }
    if (is_slash(full[0]) && is_slash(full[1]))
        return form == FORM_WHOLE ? copy_of(full, n) : unc_part(full, form);
    if (n < 2 || full[1] != ':') {
        errno = EINVAL;
        return nullptr;
    }
    char root[4] = { full[0], ':', '\\', 0 };
    if (share_calls.drive_type(root) != DRIVE_IS_REMOTE)
        return local_form(full, form);
    return network_form(full, form);
}
