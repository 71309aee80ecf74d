// acctshow's shared records: what the command line asked for, and the
// parts that list and change accounts.
#ifndef ACCTSHOW_H
#define ACCTSHOW_H

#include "netapi.h"

// Which account types -n, -w and -t select (all when none is given).
enum {
    SELECT_NORMAL = 0x1,
    SELECT_WORKSTATION = 0x2,
    SELECT_TRUST = 0x4
};

struct AcctshowRequest {
    wchar_t *server;
    unsigned selected;
    bool brief;
};

extern FieldOption account_fields[];

int list_all_accounts(const AcctshowRequest *request);
int list_named_account(const AcctshowRequest *request, const char *name);

int add_account(const wchar_t *server, const char *name);
int update_account(const wchar_t *server, const char *name);
int delete_account(const wchar_t *server, const char *name);

#endif
