// su's login environment.  The input holds up to seven NAME=value entries,
// then a text.  The list answers with the last value set for a name in any
// case; expanding against an empty list, or a text without "%", changes
// nothing; and a text that is one reference to a set name gives its value.
#include "fuzz.h"
#include "env_list.h"
#include <stdlib.h>
#include <string.h>
#include <strings.h>

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in = { data, size };
    int count = in.byte() % 8;
    EnvList env = { nullptr, 0, 0 };
    EnvList empty = { nullptr, 0, 0 };
    char *last_name = nullptr, *last_value = nullptr;
    for (int i = 0; i < count; i++) {
        size_t len;
        char *entry = in.string(64, &len);
        char *eq = strchr(entry, '=');
        if (eq && eq != entry && !strchr(entry, '%')) {
            *eq = 0;
            FUZZ_CHECK(env_list_set(&env, entry, eq + 1), "set");
            free(last_name);
            free(last_value);
            last_name = strdup(entry);
            last_value = strdup(eq + 1);
        }
        free(entry);
    }
    if (last_name) {
        const char *got = env_list_get(&env, last_name);
        FUZZ_CHECK(got && strcmp(got, last_value) == 0, "the last value set");
        char *reference = (char *)malloc(strlen(last_name) + 3);
        strcpy(reference, "%");
        strcat(reference, last_name);
        strcat(reference, "%");
        char *x = env_expand_alloc(reference, &env);
        FUZZ_CHECK(x && strcmp(x, last_value) == 0, "one reference");
        free(x);
        free(reference);
    }
    size_t len;
    char *text = in.string(size, &len);
    char *same = env_expand_alloc(text, &empty);
    FUZZ_CHECK(same && strcmp(same, text) == 0, "nothing set: unchanged");
    free(same);
    char *x = env_expand_alloc(text, &env);
    FUZZ_CHECK(x != nullptr, "expanded");
    if (!strchr(text, '%'))
        FUZZ_CHECK(strcmp(x, text) == 0, "no reference: unchanged");
    free(x);
    free(text);
    free(last_name);
    free(last_value);
    env_list_free(&env);
    return 0;
}
