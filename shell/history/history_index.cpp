// The index of the newest records, built from the file's bytes as they
// are read.  Pure: it sees bytes and offsets, never the file, so a load can
// resume at the built offset when other shells have appended.
#include <stdlib.h>
#include <string.h>
#include "history.h"

HistoryState history;

bool history_index_alloc(int size)
{
    HistoryIndexEntry *index = (HistoryIndexEntry *)calloc((size_t)size, sizeof *index);
    if (!index)
        return false;
    free(history.index);
    history.index = index;
    history.size = size;
    history.number = 0;
    history.built = 0;
    history.record_start = 0;
    history.last_byte = HISTORY_END_RECORD;
    history.filled = 0;
    history.full = false;
    return true;
}

void history_index_free(void)
{
    free(history.index);
    history.index = nullptr;
    history.size = 0;
    history.number = 0;
    history.built = 0;
    history.record_start = 0;
    history.last_byte = HISTORY_END_RECORD;
}

// A load that resumes counts the index as full, so that new records push
// old ones out of the right-aligned array; a first load fills it from the
// front and aligns it at the end.
void history_index_begin(void)
{
    history.full = history.built > 0;
    history.filled = 0;
    if (!history.full)
        memset(history.index, 0, (size_t)history.size * sizeof *history.index);
}

static void add_entry(unsigned long offset)
{
    HistoryIndexEntry e = { ++history.number, offset };
    if (!history.full && history.filled < history.size) {
        history.index[history.filled++] = e;
        if (history.filled == history.size)
            history.full = true;
        return;
    }
    memmove(history.index, history.index + 1, (size_t)(history.size - 1) * sizeof e);
    history.index[history.size - 1] = e;
}

static bool ends_text(int c)
{
    return c == HISTORY_END_RECORD || c == HISTORY_END_FUNCTION;
}

void history_index_scan(const unsigned char *bytes, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        int c = bytes[i];
        if (ends_text(c)) {
            if (c == HISTORY_END_RECORD && !ends_text(history.last_byte))
                add_entry(history.record_start);
            history.record_start = history.built + 1;
        }
        history.last_byte = c;
        history.built++;
    }
}

void history_index_end(void)
{
    if (history.full || history.filled == 0)
        return;
    int gap = history.size - history.filled;
    memmove(history.index + gap, history.index, (size_t)history.filled * sizeof *history.index);
    memset(history.index, 0, (size_t)gap * sizeof *history.index);
    history.full = true;
}

// Numbers in the index are consecutive and end at history.number.
const HistoryIndexEntry *history_entry(unsigned long number)
{
    if (!history.index || number == 0 || number > history.number)
        return nullptr;
    unsigned long back = history.number - number;
    if (back >= (unsigned long)history.size)
        return nullptr;
    const HistoryIndexEntry *e = &history.index[history.size - 1 - back];
    return e->number == number ? e : nullptr;
}

unsigned long history_oldest_number(void)
{
    for (int i = 0; i < history.size; i++)
        if (history.index[i].number)
            return history.index[i].number;
    return 0;
}
