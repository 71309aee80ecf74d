// teamshow: lists, adds, updates and deletes Windows groups.
#include "teamshow.h"
#include <locale.h>
#include <stdio.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>

ErrorHook error_hook = warn_message;

FieldOption group_fields[] = {
    { "Comment", "c", FIELD_TEXT },
    { nullptr },
};

static int usage(void)
{
    fputs(message_text("0##Usage:\tteamshow [-g|-l] [-b] [-S \\\\server-name|-D domain-name] [group-name] ...\n"
                       "\tteamshow (-a|-u) [-g|-l] [-S \\\\server-name|-D domain-name] [-ffieldname:value] group-name ...\n"
                       "\tteamshow -d [-g|-l] [-S \\\\server-name|-D domain-name] group-name ...\n"),
          stderr);
    return 2;
}

static int usage_after(const char *message)
{
    error_report(message);
    return usage();
}

typedef int (*ChangeFn)(const TeamshowRequest *request, const char *name);

int main(int argc, char **argv)
{
    program_name = "teamshow";
    setlocale(LC_ALL, "");
    net_api_load_or_exit();
    TeamshowRequest request = {};
    const char *server_option = nullptr, *domain_option = nullptr;
    ChangeFn change = nullptr;
    int modes = 0;
    bool fields_given = false, style_given = false;
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "mlgbf:aduS:D:")) != -1) {
        switch (c) {
        case 'm': request.style = STYLE_MEMBERS; style_given = true; break;
        case 'b': request.style = STYLE_BRIEF; style_given = true; break;
        case 'g': request.scope = SCOPE_GLOBAL; break;
        case 'l': request.scope = SCOPE_LOCAL; break;
        case 'f':
            if (!parse_field_option(group_fields, optarg))
                return usage();
            fields_given = true;
            break;
        case 'a': change = add_group; modes |= 1; break;
        case 'd': change = delete_group; modes |= 2; break;
        case 'u': change = update_group; modes |= 4; break;
        case 'S': server_option = optarg; break;
        case 'D': domain_option = optarg; break;
        default: return usage();
        }
    }
    if (!resolve_server(server_option, domain_option, &request.server))
        return 1;
    if (modes & (modes - 1))
        return usage_after("0##-a, -d, and -u options are mutually exclusive");
    if (fields_given && change != add_group && change != update_group)
        return usage_after("0##-f option invalid except with -a or -u");
    if (style_given && change)
        return usage_after("0##-b option invalid with -a, -u or -d");
    int count = argc - optind;
    char **names = argv + optind;
    if (change && count == 0)
        return usage();
    if (!change && count == 0)
        return list_all_groups(&request);
    int status = 0;
    for (int i = 0; i < count; i++)
        if ((change ? change(&request, names[i]) : list_named_group(&request, names[i])) != 0)
            status = 1;
    return status;
}
