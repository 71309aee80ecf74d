// Start-up and exit, seen from a parent: argument splitting of the command
// line and the exit codes of exit, _exit and an unhandled exception.
#include "check.h"
#include <string.h>
#include <stdlib.h>

struct SplitCase {
    const char *args;   // what follows the program name on the command line
    const char *want;   // showargs output after its own name line
};

static const SplitCase split_cases[] = {
    { "'a b' g\\h", "2\n[a b]\n[g\\h]\n" },
    { "\"\"", "1\n[]\n" },
    { "\"say \\\"hi\\\"\"", "1\n[say \"hi\"]\n" },
    { "'x\"y'", "1\n[x\"y]\n" },
    { "\"it's\"", "1\n[it's]\n" },
    { "  a\t\tb  ", "2\n[a]\n[b]\n" },
    { "\"open", "1\n[open]\n" },
    { "a\"b c\"d", "1\n[ab cd]\n" },
};

static void test_split(void)
{
    for (const SplitCase &c : split_cases) {
        test_case(c.args);
        char line[512];
        strcpy(line, "showargs ");
        strcat(line, c.args);
        // Run by full path but name the program "showargs" in the command line.
        char cmd[1024] = "\"";
        strcat(cmd, test_program("showargs"));
        strcat(cmd, "\" ");
        strcat(cmd, c.args);
        ChildResult r;
        CHECK(run_child(cmd, nullptr, nullptr, 0, &r));
        // Skip the count line's program-name entry: showargs prints argc, then
        // [argv0]; compare what follows argv0.
        const char *out = r.out ? r.out : "";
        const char *nl = strchr(out, '\n');
        const char *after_name = nl ? strchr(nl + 1, '\n') : nullptr;
        char got[512] = "";
        if (nl && after_name) {
            int argc = 0;
            for (const char *d = out; *d >= '0' && *d <= '9'; d++)
                argc = argc * 10 + (*d - '0');
            argc--;   // not counting the program name
            char num[16];
            int i = sizeof num - 1;
            num[i] = 0;
            do
                num[--i] = (char)('0' + argc % 10);
            while ((argc /= 10));
            strcpy(got, num + i);
            strcat(got, "\n");
            strcat(got, after_name + 1);
        }
        CHECK_STR(got, c.want);
        child_result_free(&r);
    }
    test_case(nullptr);
}

struct ExitCase {
    const char *args;
    unsigned long code;
};

static const ExitCase exit_cases[] = {
    { "0", 0 },
    { "300", 44 },          // exit passes status & 255
    { "-r 300", 300 },      // _exit passes its value unchanged
    { "-crash", 0xC0000005 },
};

static void test_exit_codes(void)
{
    for (const ExitCase &c : exit_cases) {
        test_case(c.args);
        char cmd[1024] = "\"";
        strcat(cmd, test_program("exitwith"));
        strcat(cmd, "\" ");
        strcat(cmd, c.args);
        ChildResult r;
        CHECK(run_child(cmd, nullptr, nullptr, 0, &r));
        CHECK_EQ(r.exit_code, c.code);
        child_result_free(&r);
    }
    test_case(nullptr);
}

int main(int, char **, char **)
{
    test_split();
    test_exit_codes();
    return check_summary();
}
