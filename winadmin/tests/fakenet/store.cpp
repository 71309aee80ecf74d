// Reading and writing the account store (see store.h).
#include "store.h"

LONG live_buffers;

extern "C" void *memset(void *d, int c, size_t n)
{
    unsigned char *p = (unsigned char *)d;
    while (n--)
        *p++ = (unsigned char)c;
    return d;
}

extern "C" void *memcpy(void *d, const void *s, size_t n)
{
    unsigned char *p = (unsigned char *)d;
    const unsigned char *q = (const unsigned char *)s;
    while (n--)
        *p++ = *q++;
    return d;
}

void *fake_alloc(SIZE_T size)
{
    void *p = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1);
    if (p)
        InterlockedIncrement(&live_buffers);
    return p;
}

void fake_free(void *p)
{
    if (p && HeapFree(GetProcessHeap(), 0, p))
        InterlockedDecrement(&live_buffers);
}

static void *plain_alloc(SIZE_T size) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size); }
static void plain_free(void *p) { if (p) HeapFree(GetProcessHeap(), 0, p); }

SIZE_T wide_length(const WCHAR *s)
{
    SIZE_T n = 0;
    while (s && s[n])
        n++;
    return n;
}

static WCHAR fold(WCHAR c) { return c >= 'a' && c <= 'z' ? (WCHAR)(c - 32) : c; }

// Account names compare without regard to case, as Windows compares them.
bool wide_equal(const WCHAR *a, const WCHAR *b)
{
    if (!a || !b)
        return false;
    while (*a && fold(*a) == fold(*b))
        a++, b++;
    return fold(*a) == fold(*b);
}

WCHAR *wide_copy(const WCHAR *s)
{
    SIZE_T n = wide_length(s);
    WCHAR *c = (WCHAR *)plain_alloc((n + 1) * sizeof(WCHAR));
    if (c)
        memcpy(c, s ? s : L"", n * sizeof(WCHAR));
    return c;
}

static const char *const kind_names[REC_KIND_COUNT] = {
    "user", "group", "local", "member", "lmember", "deny", "page", "dc", "workgroup", "logon",
    "computer",
};

static bool store_path(WCHAR *path, DWORD size)
{
    DWORD n = GetEnvironmentVariableW(L"ZQV_NETAPI_STORE", path, size);
    return n > 0 && n < size;
}

static WCHAR *wide_from_utf8(const char *text, int n)
{
    int w = MultiByteToWideChar(CP_UTF8, 0, text, n, nullptr, 0);
    WCHAR *r = (WCHAR *)plain_alloc((w + 1) * sizeof(WCHAR));
    if (r && w > 0)
        MultiByteToWideChar(CP_UTF8, 0, text, n, r, w);
    return r;
}

static int kind_of(const char *word, int n)
{
    for (int k = 0; k < REC_KIND_COUNT; k++) {
        const char *name = kind_names[k];
        int i = 0;
        while (i < n && name[i] && name[i] == word[i])
            i++;
        if (i == n && !name[i])
            return k;
    }
    return -1;
}

static void parse_line(Store *store, const char *line, int n)
{
    if (n > 0 && line[n - 1] == '\r')
        n--;
    int at = 0;
    while (at < n && line[at] != '\t' && line[at] != ' ')
        at++;
    int kind = kind_of(line, at);
    if (kind < 0 || store->count == MAX_RECORDS)
        return;
    Record *r = store_add(store, kind);
    // After the keyword a blank or a tab; then the fields, tab-separated.
    while (at < n && r->count < MAX_FIELDS) {
        int start = ++at;
        while (at < n && line[at] != '\t')
            at++;
        r->field[r->count++] = wide_from_utf8(line + start, at - start);
    }
}

bool store_load(Store *store)
{
    store->count = 0;
    WCHAR path[MAX_PATH];
    if (!store_path(path, MAX_PATH))
        return false;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return true;
    DWORD size = GetFileSize(h, nullptr), got = 0;
    char *text = (char *)plain_alloc(size + 1);
    bool ok = text && ReadFile(h, text, size, &got, nullptr);
    CloseHandle(h);
    if (!ok) {
        plain_free(text);
        return false;
    }
    for (DWORD start = 0, i = 0; i <= got; i++) {
        if (i == got || text[i] == '\n') {
            if (i > start)
                parse_line(store, text + start, (int)(i - start));
            start = i + 1;
        }
    }
    plain_free(text);
    return true;
}

static void append(char **out, DWORD *used, DWORD *room, const char *text, int n)
{
    if (*used + n + 1 > *room) {
        DWORD bigger = (*room + n + 1) * 2;
        char *grown = (char *)plain_alloc(bigger);
        if (!grown)
            return;
        if (*out)
            memcpy(grown, *out, *used);
        plain_free(*out);
        *out = grown;
        *room = bigger;
    }
    memcpy(*out + *used, text, n);
    *used += n;
}

bool store_save(const Store *store)
{
    WCHAR path[MAX_PATH];
    if (!store_path(path, MAX_PATH))
        return false;
    char *out = nullptr;
    DWORD used = 0, room = 0;
    for (int i = 0; i < store->count; i++) {
        const Record *r = &store->records[i];
        if (r->kind < 0)
            continue;
        const char *name = kind_names[r->kind];
        append(&out, &used, &room, name, lstrlenA(name));
        for (int f = 0; f < r->count; f++) {
            append(&out, &used, &room, f ? "\t" : " ", 1);
            int n = WideCharToMultiByte(CP_UTF8, 0, r->field[f], -1, nullptr, 0, nullptr, nullptr);
            char *text = (char *)plain_alloc(n + 1);
            if (text && n > 1) {
                WideCharToMultiByte(CP_UTF8, 0, r->field[f], -1, text, n, nullptr, nullptr);
                append(&out, &used, &room, text, n - 1);
            }
            plain_free(text);
        }
        append(&out, &used, &room, "\n", 1);
    }
    HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        plain_free(out);
        return false;
    }
    DWORD wrote = 0;
    bool ok = used == 0 || WriteFile(h, out, used, &wrote, nullptr);
    CloseHandle(h);
    plain_free(out);
    return ok && wrote == used;
}

void store_free(Store *store)
{
    for (int i = 0; i < store->count; i++)
        for (int f = 0; f < store->records[i].count; f++) {
            plain_free(store->records[i].field[f]);
            store->records[i].field[f] = nullptr;
        }
    store->count = 0;
}

Record *store_find(Store *store, int kind, const WCHAR *name)
{
    for (int i = 0; i < store->count; i++)
        if (store->records[i].kind == kind && wide_equal(field(&store->records[i], 0), name))
            return &store->records[i];
    return nullptr;
}

Record *store_find2(Store *store, int kind, const WCHAR *first, const WCHAR *second)
{
    for (int i = 0; i < store->count; i++) {
        Record *r = &store->records[i];
        if (r->kind == kind && wide_equal(field(r, 0), first) && wide_equal(field(r, 1), second))
            return r;
    }
    return nullptr;
}

Record *store_add(Store *store, int kind)
{
    if (store->count == MAX_RECORDS)
        return nullptr;
    Record *r = &store->records[store->count++];
    memset(r, 0, sizeof *r);
    r->kind = kind;
    return r;
}

void store_remove(Store *store, Record *record)
{
    record->kind = -1;
}

bool store_denied(Store *store, const WCHAR *name)
{
    return store_find(store, REC_DENY, name) != nullptr;
}

DWORD store_page(Store *store)
{
    Record *r = nullptr;
    for (int i = 0; i < store->count; i++)
        if (store->records[i].kind == REC_PAGE)
            r = &store->records[i];
    DWORD page = r ? number(r, 0, 2) : 2;
    return page ? page : 1;
}

const WCHAR *field(const Record *record, int index)
{
    return index < record->count && record->field[index] ? record->field[index] : L"";
}

void set_field(Record *record, int index, const WCHAR *text)
{
    while (record->count <= index && record->count < MAX_FIELDS)
        record->field[record->count++] = wide_copy(L"");
    if (index >= record->count)
        return;
    plain_free(record->field[index]);
    record->field[index] = wide_copy(text);
}

void set_number(Record *record, int index, DWORD value)
{
    WCHAR text[12] = L"0x";
    WCHAR digits[9];
    int n = 0;
    do {
        digits[n++] = L"0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value);
    for (int i = 0; i < n; i++)
        text[2 + i] = digits[n - 1 - i];
    text[2 + n] = 0;
    set_field(record, index, text);
}

DWORD number(const Record *record, int index, DWORD otherwise)
{
    const WCHAR *s = field(record, index);
    if (!*s)
        return otherwise;
    bool negative = *s == '-';
    if (negative)
        s++;
    DWORD base = 10, value = 0;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    for (; *s; s++) {
        DWORD d;
        if (*s >= '0' && *s <= '9')
            d = *s - '0';
        else if (base == 16 && (*s | 0x20) >= 'a' && (*s | 0x20) <= 'f')
            d = (*s | 0x20) - 'a' + 10;
        else
            break;
        value = value * base + d;
    }
    return negative ? (DWORD)-(LONG)value : value;
}
