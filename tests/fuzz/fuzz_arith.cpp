// The shell's arithmetic: the input is one expression, parsed and
// evaluated over a small store of variables.  Errors unwind to the
// harness, as they unwind to a command's context in the shell; the
// evaluator must free everything it made either way.
#include "fuzz.h"
#include "shell.h"
#include "arith/arith.h"
#include <stdarg.h>
#include <rt/message.h>

enum { VARIABLES = 16, ELEMENTS = 4, MAX_TEXT = 512 };

static Variable pool[VARIABLES];
static char names[VARIABLES][MAX_TEXT + 1];
static int32_t values[VARIABLES][ELEMENTS];
static int used;
static jmp_buf unwind_to;

int exit_status;

Variable *var_lookup(const char *name, int flags)
{
    for (int i = 0; i < used; i++)
        if (strcmp(names[i], name) == 0)
            return &pool[i];
    int i = used < VARIABLES ? used++ : VARIABLES - 1;
    strncpy(names[i], name, MAX_TEXT);
    pool[i].name = names[i];
    return &pool[i];
}

int var_get_number(Variable *v, int32_t index, int32_t *out)
{
    int32_t n = values[v - pool][(uint32_t)index % ELEMENTS];
    *out = n;
    return n == 13;   // one value stands for text that is no number
}

int32_t var_number(Variable *v, int32_t index)
{
    int32_t n;
    var_get_number(v, index, &n);
    return n;
}

void var_set_number(Variable *v, int32_t index, int32_t number)
{
    values[v - pool][(uint32_t)index % ELEMENTS] = number;
}

extern "C" const char *message_text(const char *tagged)
{
    const char *p = strstr(tagged, "##");
    return p ? p + 2 : tagged;
}

char *save_string(const char *s)
{
    size_t n = strlen(s);
    char *copy = (char *)malloc(n + 1);
    memcpy(copy, s, n + 1);
    return copy;
}

void *check_alloc(void *p)
{
    FUZZ_CHECK(p != nullptr, "allocation");
    return p;
}

int shell_error(const char *format, ...) { return 0; }
void shell_unwind(void) { longjmp(unwind_to, 1); }
void fatal_error(const char *format, ...) { longjmp(unwind_to, 1); }

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in{ data, size };
    size_t len;
    char *text = in.string(MAX_TEXT, &len);
    if (setjmp(unwind_to) == 0)
        arith_evaluate(text);
    FUZZ_CHECK(arith_current == nullptr, "an evaluation left behind");
    free(text);
    return 0;
}
