// printf: the walk over the format, its escapes, %b and the reading of
// argument words as numbers; every other conversion goes one specification
// at a time to the runtime's formatting engine.
#include "../shell.h"
#include <errno.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>
#include <rt/message.h>
#include <rt/string.h>

namespace {

// Flags appear once each in a specification however often they are written,
// and a width or precision is at most COUNT_MAX: the specification always
// fits its buffer, and no conversion pads out to gigabytes.
enum { COUNT_MAX = 65535, SPEC_SIZE = 40 };
const char count_message[] = "width or precision too large in \"%s\"";

struct Arguments {
    char **words;
    int count;
    int next;
    bool used;           // a conversion of this pass of the format took arguments
};

struct PrintfState {
    Arguments args;
    int errors;
    bool stopped;        // \c in a %b argument, or a backslash ending the format
};

jmp_buf abandon;

const char *take_word(Arguments *a)
{
    return a->next < a->count ? a->words[a->next++] : "";
}

bool is_quote(char c) { return c == '\'' || c == '"'; }

long integer_argument(PrintfState *st)
{
    const char *word = take_word(&st->args);
    if (*word == '\0')
        return 0;
    if (*word == '+')
        word++;
    if (is_quote(*word))
        return (unsigned char)word[1];
    long value;
    if (!number_in_range(&value, word, nullptr, 0))
        st->errors++;
    return value;
}

double float_argument(PrintfState *st)
{
    const char *word = take_word(&st->args);
    if (*word == '\0')
        return 0.0;
    if (*word == '+')
        word++;
    if (is_quote(*word))
        return (unsigned char)word[1];
    char *end;
    errno = 0;
    double value = strtod(word, &end);
    if (*end) {
        shell_error("3190##not a valid real argument \"%s\"", word);
        st->errors++;
    } else if (errno == ERANGE) {
        shell_error("3467##!argument \"%s\"", word);
        st->errors++;
    }
    return value;
}

int octal_digit(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int simple_escape(char c)
{
    switch (c) {
    case '\\': return '\\';
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return -1;
    }
}

// The escape after a backslash at s (s points past the backslash): the byte
// it gives, or -1 for no escape; *s moves past what it used.  With
// in_argument set the octal form is \0ddd (%b), otherwise \d to \ddd.
int read_escape(const char **s, bool in_argument)
{
    const char *p = *s;
    int simple = simple_escape(*p);
    if (simple >= 0) {
        *s = p + 1;
        return simple;
    }
    if (*p == 'x') {
        unsigned value = 0;
        for (p++; hex_digit(*p) >= 0; p++)
            value = (value * 16 + hex_digit(*p)) & 0xFF;
        *s = p;
        return (int)value;
    }
    if (in_argument) {
        if (*p != '0')
            return -1;
        p++;
    } else if (octal_digit(*p) < 0) {
        return -1;
    }
    unsigned value = 0;
    for (int i = 0; i < 3 && octal_digit(*p) >= 0; i++, p++)
        value = value * 8 + octal_digit(*p);
    *s = p;
    return (int)(value & 0xFF);
}

struct TextBuffer {
    char *data;
    size_t length, room;
};

void text_put(TextBuffer *b, char c)
{
    if (b->length + 1 >= b->room) {
        size_t room = b->room ? b->room * 2 : 64;
        char *p = (char *)realloc(b->data, room);
        if (!p) {
            free(b->data);
            shell_error("3464##!allocating buffer for backslash interpretation");
            longjmp(abandon, 1);
        }
        b->data = p;
        b->room = room;
    }
    b->data[b->length++] = c;
}

// %b's argument with its escapes expanded; \c sets st->stopped.  A
// backslash that ends the argument has nothing to escape and stands for
// itself.
TextBuffer expand_argument(PrintfState *st, const char *word)
{
    TextBuffer b = { nullptr, 0, 0 };
    for (const char *s = word; *s;) {
        if (*s != '\\') {
            text_put(&b, *s++);
            continue;
        }
        s++;
        if (*s == 'c') {
            st->stopped = true;
            break;
        }
        int c = read_escape(&s, true);
        text_put(&b, c >= 0 ? (char)c : '\\');
    }
    text_put(&b, '\0');
    b.length--;
    return b;
}

struct Conversion {
    char flags[8];
    int width, precision;       // -1 when not written
    bool width_star, precision_star, has_precision, has_l;
    char letter;
    char text[SPEC_SIZE];       // the specification as the engine gets it
};

void add_flag(Conversion *c, char flag)
{
    if (!strchr(c->flags, flag)) {
        size_t n = strlen(c->flags);
        c->flags[n] = flag;
        c->flags[n + 1] = '\0';
    }
}

// Digits of a width or precision at *s; false when the value is too large.
bool read_count(const char **s, int *value)
{
    *value = 0;
    for (; **s >= '0' && **s <= '9'; (*s)++) {
        *value = *value * 10 + (**s - '0');
        if (*value > COUNT_MAX)
            return false;
    }
    return true;
}

// Reads the specification after '%'; false when a count is too long.
bool parse_conversion(const char **format, Conversion *c)
{
    const char *s = *format;
    *c = Conversion{};
    c->width = c->precision = -1;
    for (; *s && strchr("+- #0", *s); s++)
        add_flag(c, *s);
    if (*s == '*') {
        c->width_star = true;
        s++;
    } else if (*s >= '1' && *s <= '9' && !read_count(&s, &c->width)) {
        return false;
    }
    if (*s == '.') {
        c->has_precision = true;
        s++;
        if (*s == '*') {
            c->precision_star = true;
            s++;
        } else if (!read_count(&s, &c->precision)) {
            return false;
        }
    }
    if (*s == 'l') {
        c->has_l = true;
        s++;
    }
    c->letter = *s;
    *format = *s ? s + 1 : s;
    return true;
}

void build_text(Conversion *c, const char *size, char letter)
{
    char *t = c->text;
    *t++ = '%';
    strcpy(t, c->flags);
    t += strlen(t);
    if (c->width_star)
        *t++ = '*';
    else if (c->width >= 0)
        t += sprintf(t, "%d", c->width);
    if (c->has_precision) {
        *t++ = '.';
        if (c->precision_star)
            *t++ = '*';
        else
            t += sprintf(t, "%d", c->precision < 0 ? 0 : c->precision);
    }
    strcpy(t, size);
    t += strlen(t);
    if (letter)
        *t++ = letter;
    *t = '\0';
}

struct Stars {
    int values[2];
    int count;
};

// A width or precision from an argument beyond COUNT_MAX is reported,
// counted and held to COUNT_MAX.
int star_argument(PrintfState *st)
{
    const char *word = st->args.next < st->args.count ? st->args.words[st->args.next] : "";
    long value = integer_argument(st);
    if (value > COUNT_MAX || value < -COUNT_MAX) {
        shell_error(count_message, word);
        st->errors++;
        return value < 0 ? -COUNT_MAX : COUNT_MAX;
    }
    return (int)value;
}

Stars take_stars(PrintfState *st, const Conversion *c)
{
    Stars stars = { { 0, 0 }, 0 };
    if (c->width_star)
        stars.values[stars.count++] = star_argument(st);
    if (c->precision_star)
        stars.values[stars.count++] = star_argument(st);
    return stars;
}

template <typename T> void engine_write(const char *text, const Stars &s, T value)
{
    if (s.count == 2)
        printf(text, s.values[0], s.values[1], value);
    else if (s.count == 1)
        printf(text, s.values[0], value);
    else
        printf(text, value);
}

void write_b(PrintfState *st, const Conversion *c)
{
    Stars stars = take_stars(st, c);
    int width = c->width, precision = c->has_precision ? (c->precision < 0 ? 0 : c->precision) : -1;
    int star = 0;
    if (c->width_star)
        width = stars.values[star++];
    if (c->precision_star)
        precision = stars.values[star];
    bool left = strchr(c->flags, '-') != nullptr;
    if (width < 0) {
        left = true;
        width = -width;
    }
    TextBuffer b = expand_argument(st, take_word(&st->args));
    size_t length = b.length;
    if (precision >= 0 && (size_t)precision < length)
        length = (size_t)precision;
    size_t pad = (size_t)width > length ? (size_t)width - length : 0;
    for (size_t i = 0; !left && i < pad; i++)
        putchar(' ');
    fwrite(b.data, 1, length, stdout);
    for (size_t i = 0; left && i < pad; i++)
        putchar(' ');
    free(b.data);
}

// The conversion at *format (past its '%'); false when the format ends here.
bool convert(PrintfState *st, const char **format)
{
    const char *start = *format - 1;
    Conversion c;
    if (!parse_conversion(format, &c)) {
        shell_error(count_message, start);
        st->errors++;
        st->stopped = true;
        return false;
    }
    if (c.letter == '\0') {
        fputs(start, stdout);
        return false;
    }
    char letter = c.letter;
    bool integer = strchr("dioxXu", letter) != nullptr;
    if (c.has_l && !integer) {
        fwrite(start, 1, (size_t)(*format - start), stdout);
        return true;
    }
    if (integer) {
        build_text(&c, "l", letter);
        Stars stars = take_stars(st, &c);
        engine_write(c.text, stars, integer_argument(st));
    } else if (letter == 'c') {
        build_text(&c, "", 'c');
        Stars stars = take_stars(st, &c);
        engine_write(c.text, stars, (int)(unsigned char)*take_word(&st->args));
    } else if (letter == 's') {
        build_text(&c, "", 's');
        Stars stars = take_stars(st, &c);
        engine_write(c.text, stars, take_word(&st->args));
    } else if (strchr("fFeEgG", letter)) {
        build_text(&c, "", letter);
        Stars stars = take_stars(st, &c);
        engine_write(c.text, stars, float_argument(st));
    } else if (letter == 'b') {
        write_b(st, &c);
    } else if (letter == '%') {
        build_text(&c, "", '%');
        Stars stars = take_stars(st, &c);
        engine_write(c.text, stars, 0);
        return true;
    } else {
        fwrite(start, 1, (size_t)(*format - start), stdout);
        return true;
    }
    st->args.used = true;
    return true;
}

// One pass over the format; false when the pass ended all output.
bool format_pass(PrintfState *st, const char *format)
{
    st->args.used = false;
    for (const char *s = format; *s && !st->stopped;) {
        if (*s == '%') {
            s++;
            if (!convert(st, &s))
                return false;
        } else if (*s == '\\') {
            s++;
            if (*s == '\0') {
                putchar('\\');
                return false;
            }
            int c = read_escape(&s, false);
            putchar(c >= 0 ? c : '\\');
        } else {
            putchar(*s++);
        }
    }
    return !st->stopped;
}

int run_printf(int argc, char **argv)
{
    int first = 1;
    if (first < argc && strcmp(argv[first], "--") == 0)
        first++;
    if (first >= argc) {
        shell_error("3186##Missing format specification");
        stderr_text(message_text("1269##Usage: printf format [argument ...]\n"));
        return 2;
    }
    PrintfState st = { { argv + first + 1, argc - first - 1, 0, false }, 0, false };
    char *format = strdup(argv[first]);
    if (!format)
        return 2;
    while (format_pass(&st, format) && st.args.next < st.args.count) {
        if (!st.args.used) {
            shell_error("3188##unused argument at \"%s\"", st.args.words[st.args.next]);
            st.errors++;
            break;
        }
    }
    free(format);
    return st.errors;
}

} // namespace

int printf_builtin(int argc, char **argv)
{
    if (setjmp(abandon))
        return 2;
    return builtin_output_status(run_printf(argc, argv));
}
