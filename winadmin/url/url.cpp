// url: prints chosen parts of each URL, one line a part, in a fixed order.
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <rt/win32.h>
#include <windows.h>
#include <wininet.h>

static DllEntry wininet_entries[] = {
    { "InternetCrackUrlA", nullptr },
    { nullptr, nullptr },
};

typedef BOOL(WINAPI *CrackUrl)(const char *url, DWORD length, DWORD flags, URL_COMPONENTSA *parts);

// The options in the order their parts are printed.
static const char PART_ORDER[] = "shupUPx";

static int usage(void)
{
    fputs(catalog_text(0, "Usage:\turl [-shpUPux] url [...]\n", "U"), stderr);
    return 2;
}

// A part the URL does not have prints as an empty line.
static void print_part(const char *text, DWORD length)
{
    if (text)
        printf("%*.*s\n", (int)length, (int)length, text);
    else
        putchar('\n');
}

static void print_parts(const URL_COMPONENTSA &u, const char *chosen)
{
    for (const char *o = PART_ORDER; *o; o++) {
        if (!strchr(chosen, *o))
            continue;
        switch (*o) {
        case 's': print_part(u.lpszScheme, u.dwSchemeLength); break;
        case 'h': print_part(u.lpszHostName, u.dwHostNameLength); break;
        case 'u': print_part(u.lpszUrlPath, u.dwUrlPathLength); break;
        case 'p': printf("%d\n", (int)u.nPort); break;
        case 'U': print_part(u.lpszUserName, u.dwUserNameLength); break;
        case 'P': print_part(u.lpszPassword, u.dwPasswordLength); break;
        case 'x': print_part(u.lpszExtraInfo, u.dwExtraInfoLength); break;
        }
    }
}

// 0, or 1 after a message.
static int crack(const char *url, const char *chosen)
{
    // Every length 1: the parts point into the URL instead of being copied.
    URL_COMPONENTSA u;
    memset(&u, 0, sizeof u);
    u.dwStructSize = sizeof u;
    u.dwSchemeLength = u.dwHostNameLength = u.dwUserNameLength = u.dwPasswordLength = 1;
    u.dwUrlPathLength = u.dwExtraInfoLength = 1;
    if (!load_dll_entries("wininet", wininet_entries)) {
        error_report("!url \"%s\"", url);
        return 1;
    }
    if (!((CrackUrl)wininet_entries[0].address)(url, 0, 0, &u)) {
        errno_from_win32();
        error_report("!url \"%s\"", url);
        return 1;
    }
    print_parts(u, chosen);
    return 0;
}

int main(int argc, char **argv)
{
    program_name = "url";
    setlocale(LC_ALL, "");
    char chosen[sizeof PART_ORDER] = "";
    int c;
    while ((c = getopt(argc, argv, "shpUPux")) != -1) {
        if (!strchr(PART_ORDER, c))
            return usage();
        if (!strchr(chosen, c)) {
            size_t n = strlen(chosen);
            chosen[n] = (char)c;
            chosen[n + 1] = 0;
        }
    }
    if (optind == argc)
        return usage();
    if (!chosen[0])
        strcpy(chosen, "u");
    int status = 0;
    for (int i = optind; i < argc; i++)
        status |= crack(argv[i], chosen);
    return status;
}
