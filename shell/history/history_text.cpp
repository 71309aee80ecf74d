// The growable text that a record is read into.
#include <stdlib.h>
#include <string.h>
#include "history.h"

enum : size_t { TEXT_STEP = 256 };

bool history_text_put(HistoryText *t, const char *bytes, size_t n)
{
    if (t->length + n + 1 > t->capacity) {
        size_t want = t->length + n + 1 + TEXT_STEP;
        char *p = (char *)realloc(t->data, want);
        if (!p)
            return false;
        t->data = p;
        t->capacity = want;
    }
    memcpy(t->data + t->length, bytes, n);
    t->length += n;
    t->data[t->length] = 0;
    return true;
}

void history_text_free(HistoryText *t)
{
    free(t->data);
    t->data = nullptr;
    t->length = t->capacity = 0;
}
