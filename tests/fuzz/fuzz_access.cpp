// permset's access lists.  The input is split into items and each item
// parsed: a parsed trustee is the item's text before its first ":", a
// refused item names text inside it, and a number or a list of names
// parses the same on its own as inside an item.
#include "fuzz.h"
#include "access_list.h"
#include <stdlib.h>
#include <string.h>

struct Seen {
    int items;
};

static int each(char *item, void *context)
{
    ((Seen *)context)->items++;
    size_t len = strlen(item);
    char *copy = strdup(item);
    AccessItem a;
    const char *bad = nullptr;
    AccessParse r = parse_access_item(item, &a, &bad);
    FUZZ_CHECK(r >= ACCESS_OK && r <= ACCESS_UNKNOWN_NAME, "result");
    if (r == ACCESS_OK) {
        FUZZ_CHECK(a.trustee == item && !strchr(a.trustee, ':'), "trustee");
        FUZZ_CHECK(strncmp(copy, a.trustee, strlen(a.trustee)) == 0 && copy[strlen(a.trustee)] == ':',
                   "trustee is the text before the first colon");
        // The rights alone, as a value.
        char *rights = copy + strlen(a.trustee) + 1;
        char *end = strchr(rights, ':');
        if (end)
            *end = 0;
        unsigned long v = 0;
        const char *b2;
        FUZZ_CHECK(parse_access_value(rights, false, &v, &b2) == ACCESS_OK && v == a.rights, "rights alone");
    } else {
        FUZZ_CHECK(bad >= item && bad <= item + len, "the offending text lies in the item");
    }
    if (r == ACCESS_MISSING_RIGHTS)
        FUZZ_CHECK(!strchr(copy, ':'), "missing rights only without a colon");
    free(copy);
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in = { data, size };
    size_t len;
    char *list = in.string(size, &len);
    size_t commas = 0;
    for (size_t i = 0; i < len; i++)
        commas += list[i] == ',';
    Seen seen = { 0 };
    FUZZ_CHECK(access_list_each(list, each, &seen) == 0, "every item accepted by the callback");
    FUZZ_CHECK((size_t)seen.items <= commas + 1, "no more items than pieces");
    free(list);
    return 0;
}
