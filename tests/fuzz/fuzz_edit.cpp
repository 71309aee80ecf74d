// The line editor fed key sequences in each mode.  The first byte chooses
// the mode and options, the second the console's width; the rest are keys
// (0xFF and the next byte: a console virtual key).  Lines are read until
// the keys run out.  The editor's line must stay within its buffer and
// NUL-ended, the cursor and window inside it, the terminal cooked after
// every line; an alias whose keys start it again must end.
#include "fuzz.h"
#include <string.h>
#include <rt/console.h>
#include "../../shell/history/history.h"
#include "../../shell/edit/edit.h"

namespace {

FuzzInput keys{ nullptr, 0 };
unsigned options;
int width_choice;
int sets, raw_now;

int model_option(int which)
{
    switch (which) {
    case EOPT_VI: return (options & 3) == 0;
    case EOPT_EMACS: return (options & 3) == 1 || (options & 3) == 3;
    case EOPT_GMACS: return (options & 3) == 2;
    case EOPT_TABCOMPLETE: return (options >> 2) & 1;
    case EOPT_MARKDIRS: return (options >> 3) & 1;
    case EOPT_NOERRORBELLS: return (options >> 4) & 1;
    }
    return 0;
}

void model_set_option(int which, int value)
{
    if (which == EOPT_MARKDIRS)
        options = (options & ~8u) | (value ? 8u : 0u);
}

const char *model_alias(const char *name)
{
    if (strcmp(name, "_a") == 0)
        return "x@a";
    if (strcmp(name, "a") == 0)
        return "\x1b" "a";
    if (strcmp(name, "_b") == 0)
        return "0d$ihello\x1b";
    return nullptr;
}

int model_expand(const char *word, char ***matches)
{
    if (strchr(word, '!'))
        return -1;
    if (strchr(word, '#'))
        return 0;
    static const char *names[] = { "alpha one", "alpine/", "a(b)" };
    int n = 1 + (int)(strlen(word) % 3);
    char **v = (char **)malloc(sizeof *v * 3);
    for (int i = 0; i < n; i++)
        v[i] = strdup(names[i]);
    *matches = v;
    return n;
}

void model_free(char **matches, int count)
{
    for (int i = 0; i < count; i++)
        free(matches[i]);
    free(matches);
}

int model_get_mode(struct termios *t)
{
    memset(t, 0, sizeof *t);
    t->c_lflag = ISIG | ICANON | ECHO;
    t->c_cc[VINTR] = 3;
    t->c_cc[VERASE] = 8;
    t->c_cc[VKILL] = 21;
    t->c_cc[VEOF] = 26;
    return 0;
}

int model_set_mode(const struct termios *t)
{
    sets++;
    raw_now = !(t->c_lflag & ICANON);
    return 0;
}

int model_read_key(const struct termios *, int *error)
{
    if (!keys.left) {
        *error = (options & 0x20) ? -9 : 6;
        return -1;
    }
    int c = (int)keys.byte();
    if (c == 0xFF)
        return (int)(KEY_CODE | keys.byte() | ((options & 0x40) ? KEY_CTRL : 0));
    return c;
}

int model_columns(void)
{
    return width_choice;
}

void ignore(int) {}

// The history as records in memory, indexed by the real index builder.
unsigned char history_bytes[] = "ls -l\n\0echo one two\n\0f() {\n}\n\x7f" "cc x.c\n\0\0vi a\n\0";
}   // namespace

char *history_read_record(const HistoryIndexEntry *entry, HistoryText *out)
{
    if (!entry || entry->offset >= sizeof history_bytes - 1)
        return nullptr;
    const char *p = (const char *)history_bytes + entry->offset;
    size_t n = strcspn(p, "\x7f");
    out->length = 0;
    return history_text_put(out, p, n) ? out->data : nullptr;
}

char *history_fetch(HistoryText *out, unsigned long number)
{
    static char exists[] = "";
    const HistoryIndexEntry *e = history_entry(number);
    if (!e)
        return nullptr;
    if (!out)
        return exists;
    if (!history_read_record(e, out))
        return nullptr;
    if (out->length && out->data[out->length - 1] == '\n')
        out->data[--out->length] = 0;
    return out->data;
}

char *history_last_word(HistoryText *out, int n)
{
    HistoryText record = {};
    if (!history_fetch(&record, history.number)) {
        history_text_free(&record);
        return nullptr;
    }
    const char *p = strrchr(record.data, ' ');
    p = p && n != 1 ? p + 1 : record.data;
    out->length = 0;
    bool ok = history_text_put(out, p, strlen(p));
    history_text_free(&record);
    return ok ? out->data : nullptr;
}

void history_append_record(const char *) {}
void history_load_index(void) {}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in{ data, size };
    options = in.byte();
    width_choice = (int)in.byte() * 9;
    keys = FuzzInput{ in.p, in.left };
    edit_host.option = model_option;
    edit_host.set_option = model_set_option;
    edit_host.alias = model_alias;
    edit_host.expand = model_expand;
    edit_host.expansion_free = model_free;
    edit_host.get_mode = model_get_mode;
    edit_host.set_mode = model_set_mode;
    edit_host.read_key = model_read_key;
    edit_host.write_char = ignore;
    edit_host.columns = model_columns;
    if (!history.index) {
        FUZZ_CHECK(history_index_alloc(8), "index");
        history_index_begin();
        history_index_scan(history_bytes, sizeof history_bytes - 1);
        history_index_end();
    }
    for (int lines = 0; lines < 64; lines++) {
        char prompt[] = "$ a rather long prompt for narrow consoles> ";
        int r = edit_read_line(prompt);
        FUZZ_CHECK(r >= 0 && r <= 2, "result");
        size_t len = strlen(edit.buffer);
        FUZZ_CHECK(len <= EDIT_LINE_MAX + 1, "the line fits its buffer");
        FUZZ_CHECK(edit.cursor >= edit.buffer && edit.cursor <= edit.end, "the cursor is in the line");
        FUZZ_CHECK(edit.window >= edit.buffer && edit.window <= edit.end, "the window is in the line");
        FUZZ_CHECK(!edit.raw && !raw_now, "cooked mode after the line");
        if (r == 0 && len < EDIT_LINE_MAX && edit.buffer[0] != '\n')
            FUZZ_CHECK(len && edit.buffer[len - 1] == '\n', "an accepted line ends in a newline");
        if (!keys.left)
            break;
    }
    return 0;
}
