// Records and fields: the three record readers that RS chooses, the three
// field splitters that FS chooses, the lazily split field store, and the
// main input taken from the operands in ARGV.
#include "awk.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <rt/stdio.h>

int input_status;

namespace {

enum Splitter { SPLIT_BLANK, SPLIT_CHAR, SPLIT_REGEX, SPLIT_NONE };
enum Reader { READ_LINE, READ_CHAR, READ_PARAGRAPH };

struct Fields {
    char record[RECORD_LIMIT + 2];
    int record_len;
    bool split;
    int count;
    char store[RECORD_LIMIT + FIELD_LIMIT + 2];
    const char *start[FIELD_LIMIT + 1];
    int len[FIELD_LIMIT + 1];
    Splitter splitter;
    char fs_char;
    regex_t fs_regex;
    bool have_regex;
    Reader reader;
    char rs_char;
} fs;

struct Input {
    FILE *stream;
    int next_arg;
    int files_used;
    bool done;
} in = { nullptr, 1, 0, false };

// The text of fields past the last one: empty, but not a fresh value.
const char no_field[] = "";

void set_nf(int n)
{
    var_NF->value = int_value(n);
    var_NF->flags &= ~VF_OWNED;
}

[[noreturn]] void too_many_fields()
{
    awkerror(ERR_PLAIN, "52##Too many fields (LIMIT: %d)", FIELD_LIMIT);
}

// Copies a field into the store.
void add_field(void *, const char *text, int len)
{
    if (fs.count >= FIELD_LIMIT)
        too_many_fields();
    char *p = fs.count ? (char *)fs.start[fs.count] + fs.len[fs.count] + 1 : fs.store;
    fs.count++;
    memcpy(p, text, (size_t)len);
    p[len] = 0;
    fs.start[fs.count] = p;
    fs.len[fs.count] = len;
}

void split_blank(const char *s, const char *end, PieceSink sink, void *ctx)
{
    for (;;) {
        while (s < end && (*s == ' ' || *s == '\t' || *s == '\n'))
            s++;
        if (s >= end)
            return;
        const char *f = s;
        while (s < end && *s != ' ' && *s != '\t' && *s != '\n')
            s++;
        sink(ctx, f, (int)(s - f));
    }
}

void split_char(const char *s, const char *end, char sep, PieceSink sink, void *ctx)
{
    for (;;) {
        const char *f = s;
        while (s < end && *s != sep)
            s++;
        sink(ctx, f, (int)(s - f));
        if (s >= end)
            return;
        s++;
    }
}

// Each non-empty match separates two pieces; empty matches are passed over.
void split_regex(const char *s, const char *end, regex_t *re, PieceSink sink, void *ctx)
{
    const char *field = s;
    int flags = 0;
    while (s <= end) {
        regmatch_t m[1];
        int rc = regexec(re, s, 1, m, flags);
        if (rc == REG_NOMATCH)
            break;
        if (rc) {
            char message[256];
            regerror(rc, re, message, sizeof message);
            awkerror(ERR_PLAIN, "3927##error splitting record: %s", message);
        }
        if (m[0].rm_eo == m[0].rm_so) {
            if (s + m[0].rm_so >= end)
                break;
            s += m[0].rm_so + 1;
            flags = REG_NOTBOL;
            continue;
        }
        sink(ctx, field, (int)(s + m[0].rm_so - field));
        s += m[0].rm_eo;
        field = s;
        flags = REG_NOTBOL;
    }
    sink(ctx, field, (int)(end - field));
}

void splitfields()
{
    fs.split = true;
    fs.count = 0;
    split_text(fs.record, fs.record_len, nullptr, add_field, nullptr);
    set_nf(fs.count);
}

[[noreturn]] void record_too_long()
{
    awkerror(ERR_PLAIN, "53##Record too long (LIMIT: %d bytes)", RECORD_LIMIT);
}

int read_line(FILE *f, char *buf)
{
    int st = read_line_status(buf, RECORD_LIMIT + 1, f);
    switch (st) {
    case LINE_EOF:
        return -1;
    case LINE_NUL:
        awkerror(ERR_PLAIN, "3392##file is binary");
    case LINE_FULL:
        if (!strchr(buf, '\n'))
            awkerror(ERR_PLAIN, "3393##line too long: limit %d", RECORD_LIMIT);
        break;
    case LINE_ERROR:
        awkerror(ERR_SYSTEM, "3926##error reading file");
    default:
        break;
    }
    int len = (int)strlen(buf);
    if (len && buf[len - 1] == '\n')
        buf[--len] = 0;
    return len;
}

int read_until_char(FILE *f, char *buf)
{
    int len = 0, c = EOF;
    while (len < RECORD_LIMIT - 1 && (c = getc(f)) != EOF && c != fs.rs_char)
        buf[len++] = (char)c;
    buf[len] = 0;
    if (c == EOF && len == 0)
        return -1;
    return len;
}

int read_paragraph(FILE *f, char *buf)
{
    int c;
    while ((c = getc(f)) == '\n')
        ;
    if (c == EOF)
        return -1;
    int len = 0;
    // The next character is read only while there is room for it: one read
    // at the limit would be lost to this record and the next.
    for (;;) {
        if (c == '\n' && len && buf[len - 1] == '\n') {
            len--;
            break;
        }
        buf[len++] = (char)c;
        if (len >= RECORD_LIMIT - 1 || (c = getc(f)) == EOF)
            break;
    }
    if (len && buf[len - 1] == '\n')
        len--;
    buf[len] = 0;
    return len;
}


void set_variable_text(ValueNode *v, const char *text, size_t len)
{
    setvalue(v, text, len, 0);
    // classified after the copy: the text is the lexer's buffer
    v->value.flags = (uint16_t)((v->value.flags & ~VF_NUMTYPE) | classify(v->value.str.s, (size_t)v->value.str.len));
}

void count_record(ValueNode *counter)
{
    if ((counter->value.flags & VF_INT) && counter->value.i < INT32_MAX)
        counter->value.i++;
    else
        assign(counter, real_value(value_real(counter->value) + 1));
}

// The runtime's streams buffer 1 kB; a file or pipe read whole wants
// fewer, larger reads (a console keeps its line-at-a-time reads).
constexpr size_t INPUT_BUFFER = 64 * 1024;

void open_input(FILE *f, const char *name)
{
    if (!isatty(fileno(f)))
        setvbuf(f, nullptr, _IOFBF, INPUT_BUFFER);
    in.stream = f;
    assign(var_FILENAME, string_value(name, (int32_t)strlen(name), 0));
    assign(var_FNR, int_value(0));
}

} // namespace

void split_text(const char *text, int len, regex_t *re, PieceSink sink, void *ctx)
{
    const char *end = text + len;
    if (len <= 0)
        return;
    if (re) {
        split_regex(text, end, re, sink, ctx);
        return;
    }
    switch (fs.splitter) {
    case SPLIT_BLANK: split_blank(text, end, sink, ctx); break;
    case SPLIT_CHAR: split_char(text, end, fs.fs_char, sink, ctx); break;
    case SPLIT_REGEX: split_regex(text, end, &fs.fs_regex, sink, ctx); break;
    case SPLIT_NONE: sink(ctx, text, len); break;
    }
}

void operand_assignment(const char *arg)
{
    const char *eq = strchr(arg, '=');
    size_t len;
    const char *text = convert_escapes(eq + 1, &len);
    ValueNode *v = findsymbol_n(arg, (size_t)(eq - arg), 0);
    set_variable_text(v, text, len);
}

bool is_operand_assignment(const char *arg)
{
    const char *eq = strchr(arg, '=');
    return eq && is_identifier(arg, (size_t)(eq - arg));
}

FILE *nextinputfile()
{
    if (in.stream)
        return in.stream;
    if (in.done)
        return nullptr;
    for (;;) {
        int argc = value_int(var_ARGC->value);
        if (in.next_arg >= argc)
            break;
        char index[16];
        int n = snprintf(index, sizeof index, "%d", in.next_arg++);
        ValueNode *e = var_ARGV->kind == T_ARRAY ? element(var_ARGV, index, (size_t)n, 0) : nullptr;
        if (!e)
            continue;
        int32_t len;
        const char *arg = value_text(e->value, &len);
        if (is_operand_assignment(arg)) {
            operand_assignment(arg);
            continue;
        }
        if (!*arg)
            continue;
        in.files_used++;
        if (strcmp(arg, "-") == 0) {
            open_input(stdin, arg);
            return stdin;
        }
        FILE *f = fopen(arg, "r");
        if (!f) {
            warn_errno(message_text("3##input file \"%s\""), arg);
            input_status = 1;
            continue;
        }
        open_input(f, arg);
        return f;
    }
    in.done = true;
    if (in.files_used)
        return nullptr;
    in.files_used++;
    in.done = false;
    in.next_arg = INT32_MAX;
    open_input(stdin, "-");
    return stdin;
}

// One record of a stream into buf; its length, or -1 at the end.
int read_record(FILE *f, char *buf)
{
    switch (fs.reader) {
    case READ_CHAR: return read_until_char(f, buf);
    case READ_PARAGRAPH: return read_paragraph(f, buf);
    default: return read_line(f, buf);
    }
}

int main_record(char *buf)
{
    for (;;) {
        FILE *f = nextinputfile();
        if (!f)
            return -1;
        int len = read_record(f, buf);
        if (len >= 0) {
            count_record(var_NR);
            count_record(var_FNR);
            return len;
        }
        if (f != stdin)
            fclose(f);
        in.stream = nullptr;
    }
}

int nextrecord()
{
    int len = main_record(fs.record);
    if (len < 0)
        return 0;
    fs.record_len = len;
    fs.split = false;
    if (eager_split)
        splitfields();
    return 1;
}

void main_input_to_stdin()
{
    if (in.stream && in.stream != stdin)
        fclose(in.stream);
    in.stream = stdin;
    in.done = true;
}

void split_if_needed()
{
    if (!fs.split)
        splitfields();
}

void set_record(const char *text, size_t len)
{
    if (len >= RECORD_LIMIT)
        record_too_long();
    memmove(fs.record, text, len);
    fs.record[len] = 0;
    fs.record_len = (int)len;
    fs.split = false;
}

Value field_value(int32_t n)
{
    if (n == 0)
        return string_value(fs.record, fs.record_len, classify(fs.record, (size_t)fs.record_len));
    if (n < 0)
        return string_value(no_field, 0, 0);
    split_if_needed();
    if (n > fs.count)
        return string_value(no_field, 0, 0);
    return string_value(fs.start[n], fs.len[n], classify(fs.start[n], (size_t)fs.len[n]));
}

void rebuild_record()
{
    int32_t seplen;
    const char *sep = value_text(var_OFS->value, &seplen);
    size_t total = 0;
    for (int i = 1; i <= fs.count; i++) {
        total += (size_t)fs.len[i] + (i > 1 ? (size_t)seplen : 0);
        if (total >= RECORD_LIMIT)
            record_too_long();
    }
    char *p = fs.record;
    for (int i = 1; i <= fs.count; i++) {
        if (i > 1) {
            memcpy(p, sep, (size_t)seplen);
            p += seplen;
        }
        memcpy(p, fs.start[i], (size_t)fs.len[i]);
        p += fs.len[i];
    }
    *p = 0;
    fs.record_len = (int)total;
}

// Field n takes the text; the record is rebuilt from the fields and OFS.
void setfield(int32_t n, const Value &value)
{
    Value v = stable(value);
    int32_t len;
    const char *text = value_text(v, &len);
    if (n == 0) {
        set_record(text, (size_t)len);
        splitfields();
        return;
    }
    if (n < 0)
        awkerror(ERR_PLAIN, "0##field $%ld cannot be assigned", (long)n);
    if (n > FIELD_LIMIT)
        too_many_fields();
    split_if_needed();
    int count = n > fs.count ? n : fs.count;
    size_t need = 0;
    for (int i = 1; i <= count; i++)
        need += (i == n ? (size_t)len : i <= fs.count ? (size_t)fs.len[i] : 0) + 1;
    if (need > sizeof fs.store)
        record_too_long();
    char *store = temp_alloc(need), *q = store;
    static int offsets[FIELD_LIMIT + 1];
    for (int i = 1; i <= count; i++) {
        const char *t = i == n ? text : i <= fs.count ? fs.start[i] : "";
        int l = i == n ? len : i <= fs.count ? fs.len[i] : 0;
        memcpy(q, t, (size_t)l);
        q[l] = 0;
        offsets[i] = (int)(q - store);
        fs.len[i] = l;
        q += l + 1;
    }
    memcpy(fs.store, store, need);
    for (int i = 1; i <= count; i++)
        fs.start[i] = fs.store + offsets[i];
    fs.count = count;
    fs.split = true;
    rebuild_record();
    set_nf(count);
}

void set_field_separator(const char *text, size_t len)
{
    if (fs.have_regex) {
        regfree(&fs.fs_regex);
        fs.have_regex = false;
    }
    if (len == 0) {
        fs.splitter = SPLIT_NONE;
    } else if (len == 1 && text[0] == ' ') {
        fs.splitter = SPLIT_BLANK;
    } else if (len == 1) {
        fs.splitter = SPLIT_CHAR;
        fs.fs_char = text[0];
    } else {
        int rc = regcomp(&fs.fs_regex, text, REG_EXTENDED);
        if (rc) {
            char message[256];
            regerror(rc, &fs.fs_regex, message, sizeof message);
            fs.splitter = SPLIT_BLANK;
            awkerror(ERR_PLAIN, "3932##syntax error \"%s\" in /%s/", message, text);
        }
        fs.have_regex = true;
        fs.splitter = SPLIT_REGEX;
    }
}

void set_record_separator(const char *text, size_t len)
{
    if (len == 0) {
        fs.reader = READ_PARAGRAPH;
    } else if (text[0] == '\n') {
        fs.reader = READ_LINE;
    } else {
        fs.reader = READ_CHAR;
        fs.rs_char = text[0];
    }
}
