// The frame asciify and deasciify share: locale, fixed program name, the
// one optional operand, the input stream and the closing checks.
#ifndef TEXTUTILS_B64MAIN_H
#define TEXTUTILS_B64MAIN_H

#include <stdio.h>

struct B64Program {
    const char *name;                  // the fixed program name
    const char *usage;                 // catalogue-tagged usage text
    bool binary_stdout;                // switch standard output to binary
    int (*convert)(FILE *in, const char *in_name);   // 0, or 1 on an input error
};

int b64_main(const B64Program *program, int argc, char **argv);

#endif
