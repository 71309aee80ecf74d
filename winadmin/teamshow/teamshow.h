// teamshow's shared records: the scope and style the command line chose,
// and the parts that list and change groups.
#ifndef TEAMSHOW_H
#define TEAMSHOW_H

#include "netapi.h"

enum GroupScope { SCOPE_BOTH, SCOPE_GLOBAL, SCOPE_LOCAL };
enum GroupStyle { STYLE_FULL, STYLE_BRIEF, STYLE_MEMBERS };

struct TeamshowRequest {
    wchar_t *server;
    GroupScope scope;
    GroupStyle style;
};

extern FieldOption group_fields[];

int list_all_groups(const TeamshowRequest *request);
int list_named_group(const TeamshowRequest *request, const char *name);

// Named groups of the default scope are local groups.
int add_group(const TeamshowRequest *request, const char *name);
int update_group(const TeamshowRequest *request, const char *name);
int delete_group(const TeamshowRequest *request, const char *name);

#endif
