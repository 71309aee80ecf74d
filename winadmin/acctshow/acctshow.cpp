// acctshow: lists, adds, updates and deletes Windows user accounts.
#include "acctshow.h"
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>

ErrorHook error_hook = warn_message;

FieldOption account_fields[] = {
    { "FullName", "n", FIELD_TEXT },
    { "Password", "p", FIELD_TEXT },
    { "Privilege", "at", FIELD_PRIVILEGE },
    { "Comment", "c", FIELD_TEXT },
    { "HomeDirDrive", "hdd", FIELD_TEXT },
    { "HomeDir", "hdir", FIELD_TEXT },
    { "Profile", "pr", FIELD_TEXT },
    { "LogonScript", "l", FIELD_TEXT },
    { "PasswordExpired", "pe", FIELD_YES_NO },
    { "PasswordNotRequired", "pnr", FIELD_YES_NO },
    { "PasswordCannotChange", "pcc", FIELD_YES_NO },
    { "AccountDisable", "al", FIELD_YES_NO },
    { "PasswordDoesnotExpire", "pde", FIELD_YES_NO },
    { "Lockout", "lo", FIELD_YES_NO },
    { "UserComment", "uc", FIELD_TEXT },
    { nullptr },
};

// A password given with -f is not left in memory, whichever way the
// program ends.
static void clear_fields(void)
{
    field_options_clear(account_fields);
}

static int usage(void)
{
    fputs(message_text("0##Usage:\tacctshow [-b] [-wtn] [-S \\\\server-name|-D domain-name] [user-name] ...\n"
                       "\tacctshow (-a|-u) [-S \\\\server-name|-D domain-name] [-ffieldname:value] user-name ...\n"
                       "\tacctshow -d [-S \\\\server-name|-D domain-name] user-name ...\n"),
          stderr);
    return 2;
}

static int usage_after(const char *message)
{
    error_report(message);
    return usage();
}

typedef int (*ChangeFn)(const wchar_t *server, const char *name);

static int change_each(ChangeFn change, const wchar_t *server, int count, char **names)
{
    int status = 0;
    for (int i = 0; i < count; i++)
        if (change(server, names[i]) != 0)
            status = 1;
    return status;
}

int main(int argc, char **argv)
{
    program_name = "acctshow";
    setlocale(LC_ALL, "");
    net_api_load_or_exit();
    atexit(clear_fields);
    AcctshowRequest request = {};
    const char *server_option = nullptr, *domain_option = nullptr;
    ChangeFn change = nullptr;
    int modes = 0;
    bool fields_given = false, listing_options = false;
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "nwtbf:aduS:D:")) != -1) {
        switch (c) {
        case 'n': request.selected |= SELECT_NORMAL; listing_options = true; break;
        case 'w': request.selected |= SELECT_WORKSTATION; listing_options = true; break;
        case 't': request.selected |= SELECT_TRUST; listing_options = true; break;
        case 'b': request.brief = true; listing_options = true; break;
        case 'f':
            if (!parse_field_option(account_fields, optarg))
                return usage();
            fields_given = true;
            break;
        case 'a': change = add_account; modes |= 1; break;
        case 'd': change = delete_account; modes |= 2; break;
        case 'u': change = update_account; modes |= 4; break;
        case 'S': server_option = optarg; break;
        case 'D': domain_option = optarg; break;
        default: return usage();
        }
    }
    if (!resolve_server(server_option, domain_option, &request.server))
        return 1;
    if (modes & (modes - 1))
        return usage_after("0##-a, -d, and -u options are mutually exclusive");
    if (fields_given && change != add_account && change != update_account)
        return usage_after("0##-f option invalid except with -a or -u");
    if (listing_options && change)
        return usage_after("0##-b, -t, -w and -n options are invalid with -a, -u or -d");
    int count = argc - optind;
    char **names = argv + optind;
    if (change) {
        if (count == 0)
            return usage();
        return change_each(change, request.server, count, names);
    }
    if (count == 0)
        return list_all_accounts(&request);
    int status = 0;
    for (int i = 0; i < count; i++)
        if (list_named_account(&request, names[i]) != 0)
            status = 1;
    return status;
}
