// Result buffers (see buffers.h).
#include "buffers.h"

bool result_alloc(ResultBuffer *b, DWORD records, SIZE_T size, SIZE_T chars)
{
    b->base = (BYTE *)fake_alloc(records * size + (chars + 1) * sizeof(WCHAR));
    b->strings = b->base ? b->base + records * size : nullptr;
    return b->base != nullptr;
}

WCHAR *result_string(ResultBuffer *b, const WCHAR *text)
{
    WCHAR *at = (WCHAR *)b->strings;
    SIZE_T n = wide_length(text);
    memcpy(at, text ? text : L"", n * sizeof(WCHAR));
    at[n] = 0;
    b->strings += (n + 1) * sizeof(WCHAR);
    return at;
}

SIZE_T record_chars(const Record *r)
{
    SIZE_T n = 32;
    for (int f = 0; f < r->count; f++)
        n += wide_length(r->field[f]) + 1;
    return n;
}

DWORD page_status(DWORD total, DWORD first, DWORD page, DWORD *taken, DWORD *next)
{
    if (first > total)
        first = total;
    *taken = total - first < page ? total - first : page;
    *next = first + *taken;
    return *next < total ? ERROR_MORE_DATA : NO_ERROR;
}
