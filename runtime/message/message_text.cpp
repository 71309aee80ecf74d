// Catalogue-tagged messages: "N##default text" translated through set 1 of
// the catalogue of the current LC_MESSAGES locale.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <nl_types.h>
#include <rt/message.h>
#include <locale.h>
#include "message_impl.h"

static const nl_catd NO_CATALOG = (nl_catd)-1;
static const char DEFAULT_CATALOG[] = "zqv";

static struct {
    nl_catd handle;
    char *name;         // NULL: the default name
    char *locale;       // the LC_MESSAGES name the handle was opened for
    bool cleanup_registered;
} catalog = { NO_CATALOG, nullptr, nullptr, false };

// The conversions of a printf format, one at a time: everything of a
// conversion that decides which argument it takes and how (positions, "*",
// length modifiers, the conversion letter), without flags and digit widths.
// False at the end.
static bool next_conversion(const char **fmt, char *sig, size_t room)
{
    const char *s = *fmt;
    for (;;) {
        s = strchr(s, '%');
        if (!s)
            return false;
        if (s[1] == '%') {
            s += 2;
            continue;
        }
        break;
    }
    s++;
    size_t n = 0;
    bool over = false;
    auto keep = [&](char c) {
        if (n + 1 < room)
            sig[n++] = c;
        else
            over = true;
    };
    // An argument position ("%2$s", "*1$") is part of the signature.
    auto position = [&]() {
        const char *d = s;
        while (*d >= '0' && *d <= '9')
            d++;
        if (d > s && *d == '$') {
            for (; s <= d; s++)
                keep(*s);
        }
    };
    auto width = [&]() {
        if (*s == '*') {
            keep(*s++);
            position();
        } else {
            while (*s >= '0' && *s <= '9')
                s++;
        }
    };
    position();
    // Only the flags the engine knows: any other byte ends its conversion
    // there, so it must end the signature too.
    while (*s && strchr("-+ #0", *s))
        s++;
    width();
    if (*s == '.') {
        s++;
        width();
    }
    for (; *s && strchr("hlLqjzt", *s); s++)
        keep(*s);
    keep(*s ? *s : '?');
    sig[n] = 0;
    if (over)
        strcpy(sig, "n");   // too long to compare: rejected like %n
    *fmt = *s ? s + 1 : s;
    return true;
}

// A translation may stand for its default only when it takes the same
// arguments the same way: the caller passes the default's arguments to it.
// "%n" would let a catalogue write through an argument, so it never passes.
static bool same_conversions(const char *default_text, const char *translation)
{
    const char *a = default_text, *b = translation;
    char sa[32], sb[32];
    for (;;) {
        bool ha = next_conversion(&a, sa, sizeof sa);
        bool hb = next_conversion(&b, sb, sizeof sb);
        if (ha != hb)
            return false;
        if (!ha)
            return true;
        if (strchr(sb, 'n') || strcmp(sa, sb) != 0)
            return false;
    }
}

static void close_catalog(void)
{
    if (catalog.handle != NO_CATALOG)
        catclose(catalog.handle);
    catalog.handle = NO_CATALOG;
}

extern "C" void catalog_set_name(const char *name)
{
    message_lock();
    close_catalog();
    free(catalog.locale);
    catalog.locale = nullptr;
    char *copy = name ? strdup(name) : nullptr;   // name may be catalog.name itself
    free(catalog.name);
    catalog.name = copy;
    message_unlock();
}

extern "C" void catalog_close_at_exit(void) { catalog_set_name(nullptr); }

// Into buffer when there is one, otherwise into the lookup's own.
static const char *translate(int number, const char *default_text, char *buffer, size_t size)
{
    const char *t = buffer ? catgets_into(catalog.handle, 1, number, default_text, buffer, size)
                           : catgets(catalog.handle, 1, number, default_text);
    if (t != default_text && !same_conversions(default_text, t))
        return default_text;
    return t;
}

static const char *catalog_lookup(int number, const char *default_text, char *buffer, size_t size)
{
    message_lock();
    int saved = errno;
    const char *result = default_text;
    const char *locale = setlocale(LC_MESSAGES, nullptr);
    if (!locale)
        locale = "";
    bool same_locale = catalog.locale && strcmp(catalog.locale, locale) == 0;
    if (catalog.handle != NO_CATALOG && same_locale) {
        result = translate(number, default_text, buffer, size);
    } else if (catalog.handle == NO_CATALOG && catalog.name && same_locale) {
        // The open failed for this locale: not retried until it changes.
    } else {
        close_catalog();
        if (!catalog.name)
            catalog.name = strdup(DEFAULT_CATALOG);
        free(catalog.locale);
        catalog.locale = strdup(locale);
        if (catalog.name && catalog.locale) {
            catalog.handle = catopen(catalog.name, 1);
            if (catalog.handle != NO_CATALOG) {
                if (!catalog.cleanup_registered)
                    catalog.cleanup_registered = atexit(catalog_close_at_exit) == 0;
                result = translate(number, default_text, buffer, size);
            }
        }
    }
    errno = saved;
    message_unlock();
    return result;
}

extern "C" const char *catalog_text(int number, const char *default_text, const char *)
{
    return catalog_lookup(number, default_text, nullptr, 0);
}

// Without room a translation cannot be kept: the default it is.
extern "C" const char *catalog_text_r(int number, const char *default_text, char *buffer,
                                      size_t size)
{
    char none[1];
    if (!buffer || size == 0)
        return catalog_lookup(number, default_text, none, sizeof none);
    return catalog_lookup(number, default_text, buffer, size);
}

// The number is read as strtol reads it in base 0: sign, "0x" hexadecimal, a
// leading "0" octal.
static const char *tag_number(const char *s, long *value)
{
    const char *p = s;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        ((p[2] >= '0' && p[2] <= '9') || ((p[2] | 0x20) >= 'a' && (p[2] | 0x20) <= 'f'))) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    const char *digits = p;
    unsigned long v = 0;
    for (;; p++) {
        unsigned d;
        if (*p >= '0' && *p <= '9')
            d = (unsigned)(*p - '0');
        else if ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'f')
            d = (unsigned)((*p | 0x20) - 'a' + 10);
        else
            break;
        if (d >= base)
            break;
        v = v * base + d;
    }
    if (p == digits)
        return s;
    *value = neg ? -(long)v : (long)v;
    return p;
}

static const char *tagged_lookup(const char *tagged, char *buffer, size_t size)
{
    if (!tagged)
        return tagged;
    long number = 0;
    const char *p = tag_number(tagged, &number);
    if (p == tagged || p[0] != '#' || p[1] != '#')
        return tagged;
    return catalog_lookup((int)number, p + 2, buffer, size);
}

extern "C" const char *message_text(const char *tagged)
{
    return tagged_lookup(tagged, nullptr, 0);
}

extern "C" const char *message_text_r(const char *tagged, char *buffer, size_t size)
{
    char none[1];
    if (!buffer || size == 0)
        return tagged_lookup(tagged, none, sizeof none);
    return tagged_lookup(tagged, buffer, size);
}
