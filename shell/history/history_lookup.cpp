// Finding records: by number or prefix (fc, r), the words of the newest
// record (the line editor), and the record of an index slot (the history
// list dialog).
#include <ctype.h>
#include <string.h>
#include "history.h"

enum : long { NUMBER_LIMIT = 0x7FFFFFFF };

// A decimal number, optionally negative; a value too large saturates.
static bool parse_number(const char *text, long *value)
{
    const char *p = text;
    bool negative = *p == '-';
    if (negative)
        p++;
    if (!isdigit((unsigned char)*p))
        return false;
    long v = 0;
    for (; isdigit((unsigned char)*p); p++)
        v = v > (NUMBER_LIMIT - 9) / 10 ? NUMBER_LIMIT : v * 10 + (*p - '0');
    if (*p)
        return false;
    *value = negative ? -v : v;
    return true;
}

// The newest record is the command that asks, so a prefix search starts
// at the one before it.
static long find_prefix(const char *text)
{
    HistoryText t = {};
    size_t n = strlen(text);
    unsigned long oldest = history_oldest_number();
    long found = 0;
    for (unsigned long i = history.number; oldest && i-- > oldest;) {
        if (history_fetch(&t, i) && strncmp(t.data, text, n) == 0) {
            found = (long)i;
            break;
        }
    }
    history_text_free(&t);
    if (!found)
        history_report("1412##no command matches \"%s\"", text);
    return found;
}

long history_find(const char *text)
{
    long n;
    if (!parse_number(text, &n))
        return find_prefix(text);
    if (n < 0)
        return n;
    long oldest = (long)history_oldest_number();
    long newest = (long)history.number;
    if (n >= oldest && n <= newest && history_fetch(nullptr, (unsigned long)n))
        return n;
    if (n < oldest)
        return oldest;
    return newest - 1 >= oldest ? newest - 1 : oldest;
}

char *history_last_word(HistoryText *out, int n)
{
    HistoryText record = {};
    if (!history_fetch(&record, history.number)) {
        history_text_free(&record);
        return nullptr;
    }
    const char *p = record.data, *word = nullptr;
    size_t word_len = 0;
    int count = 0;
    while (*p) {
        while (*p && isspace((unsigned char)*p))
            p++;
        if (!*p)
            break;
        const char *start = p;
        while (*p && !isspace((unsigned char)*p))
            p++;
        word = start;
        word_len = (size_t)(p - start);
        if (++count == n)
            break;
    }
    out->length = 0;
    bool ok = history_text_put(out, word ? word : "", word_len);
    history_text_free(&record);
    return ok ? out->data : nullptr;
}

char *history_entry_text(HistoryText *out, int slot)
{
    if (!history.index || slot < 0 || slot >= history.size)
        return nullptr;
    const HistoryIndexEntry *e = &history.index[slot];
    out->length = 0;
    if (!e->number)
        return history_text_put(out, "", 0) ? out->data : nullptr;
    return history_read_record(e, out);
}
