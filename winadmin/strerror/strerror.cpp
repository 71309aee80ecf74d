// strerror: prints the text of each error number: Win32 codes, and the
// runtime's own conditions as negative numbers.
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>

static int usage(void)
{
    fputs(catalog_text(0, "Usage: strerror [-c cmdname] errno [...]\n", "U"), stderr);
    return 2;
}

// "-2" names the runtime's condition -2: such an operand ends the options
// instead of being taken as an unknown option "-2".
static bool is_negative_number(char **argv, int argc)
{
    return optind < argc && argv[optind][0] == '-' && argv[optind][1] >= '0' && argv[optind][1] <= '9';
}

int main(int argc, char **argv)
{
    program_name = "strerror";
    setlocale(LC_ALL, "");
    const char *command = nullptr;
    int c;
    while (!is_negative_number(argv, argc) && (c = getopt(argc, argv, "c:")) != -1) {
        if (c != 'c')
            return usage();
        command = optarg;
    }
    if (optind == argc)
        return usage();
    for (int i = optind; i < argc; i++) {
        // The runtime's strtoul refuses a minus sign (out of range): the
        // sign is taken here, the digits after it by strtoul.
        const char *digits = argv[i] + (argv[i][0] == '-');
        char *end;
        unsigned long magnitude = strtoul(digits, &end, 0);
        int number = digits > argv[i] ? -(int)magnitude : (int)magnitude;
        if (end == digits || *end || digits[0] == '-' || digits[0] == '+') {
            error_report("Malformed number \"%s\"", argv[i]);
            return 1;
        }
        if (command)
            printf("%s: ", command);
        const char *text = strerror(number);
        if (text && *text)
            printf("%s\n", text);
        else
            printf("errno = %d\n", number);
    }
    return 0;
}
