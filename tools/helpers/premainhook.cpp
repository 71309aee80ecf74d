// Test helper with an entry point of its own that sets premain_hook before
// the ordinary start-up: "premainhook 0" refuses to run main (the process
// exits with 1), any other argument lets main run and exit with 5.
#include <string.h>
#include <unistd.h>
#include <rt/startup.h>
#include <windows.h>

static int refuse_unless_asked(void)
{
    const char *line = GetCommandLineA();
    size_t n = strlen(line);
    return !(n >= 2 && line[n - 1] == '0' && line[n - 2] == ' ');
}

extern "C" void console_program_entry(void);

extern "C" void premain_test_entry(void)
{
    premain_hook = refuse_unless_asked;
    console_program_entry();
}

int main(int, char **, char **)
{
    write(1, "main ran\n", 9);
    return 5;
}
