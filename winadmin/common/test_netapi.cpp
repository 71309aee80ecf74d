// The network-API helpers at C level: the server -S names, the -f parser's
// table, the enumeration loop (every buffer freed, more data followed,
// a call that promises more but gives nothing ends), and the guard that
// turns a stub's exception into a status.
#include "netapi.h"
#include "check.h"
#include <stdlib.h>
#include <string.h>
#include <rt/report.h>
#include <windows.h>

static char *narrow(const wchar_t *w)
{
    static char text[64];
    size_t i = 0;
    for (; w && w[i] && i + 1 < sizeof text; i++)
        text[i] = (char)w[i];
    text[i] = 0;
    return text;
}

static void test_server_option(void)
{
    struct Case {
        const char *option, *want;
    };
    static const Case cases[] = {
        { "//host", "\\\\host" },
        { "\\\\host", "\\\\host" },
        { "/\\host", "\\\\host" },
        { "host", "host" },
        { "/", "\\" },
    };
    for (const Case &c : cases) {
        test_case(c.option);
        wchar_t *server = (wchar_t *)1;
        CHECK_EQ(resolve_server(c.option, nullptr, &server), 1);
        CHECK_STR(narrow(server), c.want);
        free(server);
    }
    test_case("neither: the local computer");
    wchar_t *server = (wchar_t *)1;
    CHECK_EQ(resolve_server(nullptr, nullptr, &server), 1);
    CHECK(server == nullptr);
    test_case("both");
    CHECK_EQ(resolve_server("//a", "dom", &server), 0);
    CHECK(server == nullptr);
    test_case(nullptr);
}

static FieldOption fields[] = {
    { "FullName", "n", FIELD_TEXT },
    { "Privilege", "at", FIELD_PRIVILEGE },
    { "AccountDisable", "al", FIELD_YES_NO },
    { nullptr },
};

static void forget_fields(void)
{
    for (FieldOption *row = fields; row->long_name; row++) {
        free(row->wide_value);
        row->wide_value = nullptr;
        row->narrow_value = nullptr;
        row->set = 0;
        row->yes_no = -1;
    }
}

static void test_field_option(void)
{
    struct Case {
        const char *argument;
        int accepted;
        const char *row;     // the row set, or NULL for none
        int yes_no;          // for a yes/no row
        const char *value;   // for the others
    };
    static const Case cases[] = {
        { "fullname:X", 1, "FullName", -1, "X" },
        { "N:with: colon", 1, "FullName", -1, "with: colon" },
        { "n:", 1, "FullName", -1, "" },
        { "at:2", 1, "Privilege", -1, "2" },
        { "al:yes", 1, "AccountDisable", 1, nullptr },
        { "al:NO", 1, "AccountDisable", 0, nullptr },
        { "al:1", 1, "AccountDisable", 1, nullptr },
        { "al:0", 1, "AccountDisable", 0, nullptr },
        { "al:perhaps", 0, nullptr, -1, nullptr },
        { "al", 1, nullptr, -1, nullptr },
        { "nosuchfield:X", 0, nullptr, -1, nullptr },
        { "fullnam:X", 0, nullptr, -1, nullptr },
        { ":X", 0, nullptr, -1, nullptr },
    };
    for (const Case &c : cases) {
        test_case(c.argument);
        forget_fields();
        CHECK_EQ(parse_field_option(fields, c.argument), c.accepted);
        for (FieldOption *row = fields; row->long_name; row++) {
            bool want = c.row && strcmp(row->long_name, c.row) == 0;
            CHECK_EQ(row->set, want);
            if (!want)
                continue;
            if (row->kind == FIELD_YES_NO)
                CHECK_EQ(row->yes_no, c.yes_no);
            else
                CHECK_STR(row->narrow_value, c.value);
            if (row->kind == FIELD_TEXT)
                CHECK_STR(narrow(row->wide_value), c.value);
        }
    }
    test_case("values cleared");
    forget_fields();
    CHECK(parse_field_option(fields, "n:hunter2"));
    wchar_t *copy = fields[0].wide_value;
    field_options_clear(fields);
    static const wchar_t cleared[7] = {};
    CHECK(copy == fields[0].wide_value && memcmp(copy, cleared, sizeof cleared) == 0);
    forget_fields();
    test_case(nullptr);
}

// A listing of `total` entries handed out `page` at a time.
static int live_buffers, calls;
static unsigned long total_entries, page_size;
static bool give_nothing;

static unsigned long __stdcall counting_free(void *buffer)
{
    live_buffers--;
    free(buffer);
    return 0;
}

static unsigned long fake_page(unsigned char **buffer, unsigned long *read, unsigned long *total,
                               unsigned long *resume)
{
    calls++;
    *total = total_entries;
    if (give_nothing)
        return NET_MORE_DATA;
    unsigned long n = total_entries - *resume < page_size ? total_entries - *resume : page_size;
    int *entries = (int *)malloc((n + 1) * sizeof(int));
    live_buffers++;
    for (unsigned long i = 0; i < n; i++)
        entries[i] = (int)(*resume + i);
    *buffer = (unsigned char *)entries;
    *read = n;
    *resume += n;
    return *resume < total_entries ? NET_MORE_DATA : NET_OK;
}

static void test_enumeration(void)
{
    net_api_table[NET_ENTRY_NetApiBufferFree].address = (void *)counting_free;
    struct Case {
        const char *name;
        unsigned long total, page;
        int calls;
    };
    static const Case cases[] = {
        { "one page", 3, 10, 1 },
        { "several pages", 7, 2, 4 },
        { "pages that end even", 6, 3, 2 },
        { "nothing to list", 0, 5, 1 },
    };
    for (const Case &c : cases) {
        test_case(c.name);
        total_entries = c.total;
        page_size = c.page;
        calls = 0;
        unsigned long resume = 0, seen = 0;
        bool in_order = true;
        unsigned long status = net_enumerate(
            [&](unsigned char **buffer, unsigned long *read, unsigned long *total) {
                return fake_page(buffer, read, total, &resume);
            },
            [&](unsigned char *buffer, unsigned long count) {
                for (unsigned long i = 0; i < count; i++)
                    in_order = in_order && ((int *)buffer)[i] == (int)seen++;
            });
        CHECK_EQ(status, NET_OK);
        CHECK_EQ(seen, c.total);
        CHECK(in_order);
        CHECK_EQ(calls, c.calls);
        CHECK_EQ(live_buffers, 0);
    }
    test_case("more data promised, nothing given");
    give_nothing = true;
    calls = 0;
    unsigned long resume = 0;
    unsigned long status = net_enumerate(
        [&](unsigned char **buffer, unsigned long *read, unsigned long *total) {
            return fake_page(buffer, read, total, &resume);
        },
        [&](unsigned char *, unsigned long) {});
    CHECK_EQ(status, NET_MORE_DATA);
    CHECK_EQ(calls, 1);
    give_nothing = false;

    test_case("more data promised, a count without a buffer");
    calls = 0;
    status = net_enumerate(
        [&](unsigned char **, unsigned long *read, unsigned long *) {
            // Bounded, so that an enumeration that keeps asking shows as a count.
            *read = 5;
            return ++calls < 10 ? (unsigned long)NET_MORE_DATA : (unsigned long)NET_OK;
        },
        [&](unsigned char *, unsigned long) {});
    CHECK_EQ(status, NET_MORE_DATA);
    CHECK_EQ(calls, 1);
    test_case(nullptr);
}

static unsigned long __stdcall raising_stub(int argument)
{
    RaiseException(0x80000100, 0, 0, nullptr);
    return 0;
}

static unsigned long __stdcall plain_call(int argument) { return (unsigned long)argument; }

static void test_guard(void)
{
    test_case("a stub's exception becomes a status");
    CHECK_EQ(net_call(raising_stub, 1), NET_NOT_IMPLEMENTED);
    test_case("again, with the handler chain restored");
    CHECK_EQ(net_call(raising_stub, 2), NET_NOT_IMPLEMENTED);
    test_case("a plain call gives its result");
    CHECK_EQ(net_call(plain_call, 42), 42);
    test_case(nullptr);
}

int main()
{
    program_name = "test_netapi";
    test_server_option();
    test_field_option();
    test_enumeration();
    test_guard();
    return check_summary();
}
