// Result buffers as the network functions return them: one allocation
// holding the fixed records first and the strings they point to after them,
// freed whole by NetApiBufferFree.
#ifndef FAKENET_BUFFERS_H
#define FAKENET_BUFFERS_H

#include "store.h"

struct ResultBuffer {
    BYTE *base;
    BYTE *strings;
};

// Room for `records` fixed records of `size` bytes and `chars` characters.
bool result_alloc(ResultBuffer *b, DWORD records, SIZE_T size, SIZE_T chars);
WCHAR *result_string(ResultBuffer *b, const WCHAR *text);
// Characters every field of a record needs, with room for a prefix.
SIZE_T record_chars(const Record *r);

// The records of a list from `first` on, at most `page` of them; 234
// (more data) when the list goes on, with *next where it goes on.
DWORD page_status(DWORD total, DWORD first, DWORD page, DWORD *taken, DWORD *next);

#endif
