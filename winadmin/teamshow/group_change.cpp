// Adding, updating and deleting groups.
#include "teamshow.h"
#include <stdlib.h>
#include <windows.h>
#include <lm.h>

static int report_group(DWORD status, const char *name)
{
    net_report(status, "0##!Group \"%s\"", name);
    return 1;
}

static wchar_t no_comment[1];

// Not given, an update leaves the comment as it is; an add gets an empty
// one rather than NULL, which some implementations read without a check.
static wchar_t *given_comment(bool update)
{
    FieldOption *comment = field_row(group_fields, "Comment");
    return comment->set ? comment->wide_value : update ? nullptr : no_comment;
}

// Writes the record: an add, or an update of the group of that name.
static DWORD put_group(const TeamshowRequest *request, wchar_t *name, bool update)
{
    DWORD error_field = 0;
    if (request->scope == SCOPE_GLOBAL) {
        GROUP_INFO_2 g = {};
        g.grpi2_name = name;
        g.grpi2_comment = given_comment(update);
        g.grpi2_group_id = DOMAIN_GROUP_RID_USERS;
        return update ? NET_CALL(NetGroupSetInfo, request->server, name, 2, (LPBYTE)&g, &error_field)
                      : NET_CALL(NetGroupAdd, request->server, 2, (LPBYTE)&g, &error_field);
    }
    LOCALGROUP_INFO_1 g = {};
    g.lgrpi1_name = name;
    g.lgrpi1_comment = given_comment(update);
    return update ? NET_CALL(NetLocalGroupSetInfo, request->server, name, 1, (LPBYTE)&g, &error_field)
                  : NET_CALL(NetLocalGroupAdd, request->server, 1, (LPBYTE)&g, &error_field);
}

static DWORD read_group(const TeamshowRequest *request, const wchar_t *name)
{
    unsigned char *buffer = nullptr;
    DWORD status = request->scope == SCOPE_GLOBAL
                       ? NET_CALL(NetGroupGetInfo, request->server, name, 2, &buffer)
                       : NET_CALL(NetLocalGroupGetInfo, request->server, name, 1, &buffer);
    if (status == NET_OK && !buffer)
        status = ERROR_INVALID_DATA;
    net_api_free(buffer);
    return status;
}

int add_group(const TeamshowRequest *request, const char *name)
{
    wchar_t *wide = to_wide_or_exit(name);
    DWORD status = put_group(request, wide, false);
    free(wide);
    return status == NET_OK ? 0 : report_group(status, name);
}

int update_group(const TeamshowRequest *request, const char *name)
{
    wchar_t *wide = to_wide_or_exit(name);
    DWORD status = read_group(request, wide);
    if (status == NET_OK)
        status = put_group(request, wide, true);
    free(wide);
    return status == NET_OK ? 0 : report_group(status, name);
}

int delete_group(const TeamshowRequest *request, const char *name)
{
    wchar_t *wide = to_wide_or_exit(name);
    DWORD status = request->scope == SCOPE_GLOBAL ? NET_CALL(NetGroupDel, request->server, wide)
                                                  : NET_CALL(NetLocalGroupDel, request->server, wide);
    free(wide);
    if (status == NET_OK)
        return 0;
    net_report(status, "0##!Delete Group \"%s\"", name);
    return 1;
}
