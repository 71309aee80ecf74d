// The console: its title, and Ctrl-Break to a process group.
#include "../shell.h"
#include <rt/fd.h>
#include <string.h>
#include <windows.h>

static const char DEFAULT_TITLE[] = "ZQV Korn Shell - $PWD";
static const char BARE_TITLE[] = "ZQV Korn Shell";

void set_console_title(void)
{
    const char *text = variable_or_null("TITLEBAR");
    if (!text)
        text = DEFAULT_TITLE;
    ExpansionResult r = {};
    const char *title = expand_string(&r, text, 0);
    SetConsoleTitleA(title && *title ? title : BARE_TITLE);
    expansion_free(&r);
}

char *command_title_text(char **argv, char *title)
{
    size_t length = 0;
    for (int i = 0; argv[i] && length < COMMAND_TITLE_MAX; i++) {
        if (i)
            title[length++] = ' ';
        size_t n = strlen(argv[i]);
        if (n > COMMAND_TITLE_MAX - length)
            n = COMMAND_TITLE_MAX - length;
        memcpy(title + length, argv[i], n);
        length += n;
    }
    title[length] = 0;
    return title;
}

void command_title(char **argv)
{
    char title[COMMAND_TITLE_MAX + 1];
    SetConsoleTitleA(command_title_text(argv, title));
}

int kill_console_group(long pid)
{
    if (GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, (DWORD)pid))
        return 1;
    return errno_from_win32();
}
