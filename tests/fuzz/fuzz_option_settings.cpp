// The saved option list.  Two ways in, by the first byte: any text walked
// as a list (every name handed out lies inside the text, holds no blank,
// and the walk ends); or a list formatted from flags the input chooses,
// into a room it chooses, and walked back: only whole entries are written,
// and the walk gives exactly those entries, in order.
#include "fuzz.h"
#include "../../shell/gui/option_settings.h"

static const OptionRow rows[] = {
    {"allexport", 1, 'a'}, {"vi", 24, 0},     {nullptr, 12, 't'},  {"noclobber", 16, 'C'},
    {"x", 0, 0},           {"login", 18, 'L'}, {"warnstopped", 29, 0},
};
enum { ROW_COUNT = sizeof rows / sizeof rows[0], FLAG_BYTES = 30 };

struct Walked {
    const char *text;
    size_t text_length;
    size_t count;
    const char *names[64];
    size_t lengths[64];
    int on[64];
};

static void visit(const char *name, size_t length, int on, void *data)
{
    Walked *w = (Walked *)data;
    FUZZ_CHECK(name >= w->text && name + length <= w->text + w->text_length, "the name lies in the text");
    FUZZ_CHECK(memchr(name, ' ', length) == nullptr, "a name holds no blank");
    FUZZ_CHECK(w->count <= w->text_length, "the walk ends");
    if (w->count < 64) {
        w->names[w->count] = name;
        w->lengths[w->count] = length;
        w->on[w->count] = on;
    }
    w->count++;
}

static void walk_text(FuzzInput &in)
{
    char *text = (char *)malloc(in.left + 1);
    memcpy(text, in.p, in.left);
    text[in.left] = 0;
    Walked w{};
    w.text = text;
    w.text_length = strlen(text);
    option_settings_walk(text, visit, &w);
    free(text);
}

static void round_trip(FuzzInput &in)
{
    unsigned char flags[FLAG_BYTES];
    for (unsigned char &f : flags)
        f = (unsigned char)(in.byte() & 1);
    size_t room = in.byte();
    char *out = (char *)malloc(room + 1);
    size_t n = option_settings_format(out, room, rows, ROW_COUNT, flags);
    if (room == 0) {
        FUZZ_CHECK(n == 0, "no room, nothing written");
        free(out);
        return;
    }
    FUZZ_CHECK(n < room && strlen(out) == n, "the list fits its room");
    Walked w{};
    w.text = out;
    w.text_length = n;
    option_settings_walk(out, visit, &w);
    // The entries that fit, each a sign, "o ", the name and a blank.
    size_t length = 0, expected = 0;
    for (const OptionRow &row : rows) {
        if (!row.name)
            continue;
        if (length + 4 + strlen(row.name) >= room)
            break;
        FUZZ_CHECK(w.lengths[expected] == strlen(row.name) &&
                       memcmp(w.names[expected], row.name, w.lengths[expected]) == 0,
                   "the entries in table order");
        FUZZ_CHECK(w.on[expected] == (flags[row.byte] != 0), "each entry's sign");
        length += 4 + strlen(row.name);
        expected++;
    }
    FUZZ_CHECK(w.count == expected && n == length, "every entry that fits, and only those");
    free(out);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in{data, size};
    if (in.byte() & 1)
        round_trip(in);
    else
        walk_text(in);
    return 0;
}
