// Test helper whose reporter is fatal_message from link time on: main never
// stores a hook.  "fatalhook NUMBER" parses its operand with number_in_range
// and says what came back; a bad number must end the program in the report.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <rt/report.h>
#include <rt/string.h>

ErrorHook error_hook = fatal_message;

static void atexit_note(void) { write(1, "atexit ran\n", 11); }

int main(int argc, char **argv, char **)
{
    program_name = "fatalhook";
    atexit(atexit_note);
    long v = 0;
    int ok = argc > 1 && number_in_range(&v, argv[1], nullptr, 10);
    printf("returned %d with %ld\n", ok, v);
    fflush(stdout);
    return 0;
}
