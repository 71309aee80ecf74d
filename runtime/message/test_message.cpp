// Message catalogues and error texts.  The catalogues are made here by
// build_catalogue, a generator of the "<gencat>" layout, and damaged on
// purpose: every damaged catalogue must give the default texts.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <errno.h>
#include <stdio.h>
#include <nl_types.h>
#include <rt/fd.h>
#include <rt/message.h>
#include <rt/startup.h>
#include <locale.h>
#include <windows.h>

// ---- the generator --------------------------------------------------------

struct CatMessage {
    unsigned number;
    const char *text;
};

struct CatSet {
    unsigned number;
    const CatMessage *messages;
    unsigned count;
};

struct Bytes {
    unsigned char *data;
    unsigned size;
};

static void put32(unsigned char *p, unsigned v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

// Magic, the texts, each set's message index, the set index, the trailer.
static Bytes build_catalogue(const CatSet *sets, unsigned nsets)
{
    unsigned size = CATALOG_MAGIC_SIZE;
    for (unsigned s = 0; s < nsets; s++)
        for (unsigned m = 0; m < sets[s].count; m++)
            size += (unsigned)strlen(sets[s].messages[m].text) + 1 + 8;
    size += nsets * 8 + CATALOG_TRAILER_SIZE;
    Bytes b = { (unsigned char *)calloc(size, 1), size };
    memcpy(b.data, CATALOG_MAGIC, CATALOG_MAGIC_SIZE);
    unsigned at = CATALOG_MAGIC_SIZE;
    unsigned total = 0;
    for (unsigned s = 0; s < nsets; s++)
        total += sets[s].count;
    unsigned *offsets = (unsigned *)malloc((total + 1) * sizeof *offsets);
    unsigned k = 0;
    for (unsigned s = 0; s < nsets; s++)
        for (unsigned m = 0; m < sets[s].count; m++) {
            offsets[k++] = at;
            size_t n = strlen(sets[s].messages[m].text) + 1;
            memcpy(b.data + at, sets[s].messages[m].text, n);
            at += (unsigned)n;
        }
    unsigned *index_at = (unsigned *)malloc((nsets + 1) * sizeof *index_at);
    k = 0;
    for (unsigned s = 0; s < nsets; s++) {
        index_at[s] = at;
        for (unsigned m = 0; m < sets[s].count; m++, k++) {
            put32(b.data + at, sets[s].messages[m].number);
            put32(b.data + at + 4, offsets[k]);
            at += 8;
        }
    }
    unsigned set_index = at;
    for (unsigned s = 0; s < nsets; s++) {
        put32(b.data + at, sets[s].number);
        put32(b.data + at + 4, index_at[s]);
        at += 8;
    }
    put32(b.data + at, 0);
    put32(b.data + at + 4, set_index);
    free(offsets);
    free(index_at);
    return b;
}

static unsigned get32(const unsigned char *p)
{
    return p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24;
}

static void make_dir(const char *path)
{
    char buf[MAX_PATH];
    strcpy(buf, path);
    for (char *s = buf; *s; s++)
        if (*s == '/') {
            *s = 0;
            CreateDirectoryA(buf, nullptr);
            *s = '/';
        }
    CreateDirectoryA(buf, nullptr);
}

static void write_catalogue(const char *locale, const Bytes &b, const char *name = "zqv")
{
    char dir[MAX_PATH] = "nls/";
    strcat(dir, locale);
    make_dir(dir);
    strcat(dir, "/");
    strcat(dir, name);
    strcat(dir, ".cat");
    CHECK(test_write_file(dir, b.data, b.size));
}

static const CatMessage fr_messages[] = {
    { 0, "Erreur %s" },            // a hostile message 0: its conversion differs
    { 614, "%s : argument de l'option %c%c manquant\n" },
    { 807, "erreur de syntaxe" },
    { 808, "!fichier %s" },
    { 809, "%-8s a %5d" },         // same conversions, other flags and widths
    { 810, "%d puis %s" },         // the conversions swapped
    { 811, "%s%n" },
    { 812, "%s et %s" },           // one conversion more
    { 813, "aucune" },             // one conversion fewer
    { 814, "%ls" },                // another length
    { 815, "%'d puis %s" },        // "'" is no flag: the %s would take the number
    { 4029, "nom trop long" },
};
static const CatMessage other_set[] = { { 807, "set 2 text" } };
static const CatSet fr_sets[] = { { 1, fr_messages, sizeof fr_messages / sizeof fr_messages[0] },
                                  { 2, other_set, 1 } };

static const CatMessage de_messages[] = { { 807, "Syntaxfehler" } };
static const CatSet de_sets[] = { { 1, de_messages, 1 } };

static void use_locale(const char *name) { setlocale(LC_MESSAGES, name); }

static void test_untranslated(void)
{
    static const char *const cases[][2] = {
        { "807##expression syntax error", "expression syntax error" },
        { "plain text", "plain text" },
        { "12#x", "12#x" },
        { "##x", "##x" },
        { "0x10##hex", "hex" },
        { "010##octal", "octal" },
        { "0##illegal seek", "illegal seek" },
        { "5##", "" },
    };
    for (const auto &c : cases) {
        test_case(c[0]);
        CHECK_STR(message_text(c[0]), c[1]);
    }
    const char *plain = "plain";
    CHECK(message_text(plain) == plain);
    test_case(nullptr);
}

struct TranslationCase {
    const char *tagged;
    const char *want;
};

static const TranslationCase fr_cases[] = {
    { "807##expression syntax error", "erreur de syntaxe" },
    { "808##!file %s", "!fichier %s" },
    { "809##%s has %d", "%-8s a %5d" },
    { "810##%s then %d", "%s then %d" },
    { "811##%s", "%s" },
    { "812##%s", "%s" },
    { "813##%s", "%s" },
    { "814##%s", "%s" },
    { "815##%d then %s", "%d then %s" },
    { "614##%s: Option %c%c argument missing\n", "%s : argument de l'option %c%c manquant\n" },
    { "900##not in the catalogue", "not in the catalogue" },
    { "0##illegal seek", "illegal seek" },
};

static void test_translation(void)
{
    test_set_env("NLSPATH", "nls/%L/%N.cat");
    Bytes fr = build_catalogue(fr_sets, 2);
    write_catalogue("fr", fr);
    Bytes de = build_catalogue(de_sets, 1);
    write_catalogue("de", de);
    use_locale("fr");
    for (const TranslationCase &c : fr_cases) {
        test_case(c.tagged);
        errno = 1234;
        CHECK_STR(message_text(c.tagged), c.want);
        CHECK_EQ(errno, 1234);
    }
    for (const TranslationCase &c : fr_cases) {
        test_case(c.tagged);
        char buffer[64];
        const char *text = message_text_r(c.tagged, buffer, sizeof buffer);
        CHECK_STR(text, c.want);
        // A translation is the caller's copy; a default, the caller's string.
        CHECK(text == buffer || (text > c.tagged && text < c.tagged + strlen(c.tagged)));
    }

    test_case("a lookup into a buffer leaves the plain lookup's text alone");
    const char *kept = message_text("807##expression syntax error");
    char buffer[64];
    CHECK_STR(message_text_r("808##!file %s", buffer, sizeof buffer), "!fichier %s");
    CHECK_STR(catalog_text_r(4029, "name too long", buffer, sizeof buffer), "nom trop long");
    char error_text[64];
    CHECK_EQ(strerror_r(-2, error_text, sizeof error_text), 0);
    CHECK_STR(error_text, "nom trop long");
    CHECK_STR(kept, "erreur de syntaxe");

    test_case("a buffer too small cuts the translation; none gives the default");
    CHECK_STR(message_text_r("807##expression syntax error", buffer, 7), "erreur");
    CHECK_STR(message_text_r("807##expression syntax error", nullptr, 0),
              "expression syntax error");
    CHECK_STR(catalog_text_r(807, "dflt", buffer, 0), "dflt");
    CHECK_EQ(strerror_r(-2, error_text, 4), ERANGE);
    CHECK_STR(error_text, "nom");

    test_case("strerror through the catalogue");
    CHECK_STR(strerror(-2), "nom trop long");
    CHECK_STR(strerror(-10), "Unknown error #fffffff6");
    CHECK_STR(catgets((nl_catd)0, 1, 807, "dflt"), "dflt");

    test_case("a locale change reopens");
    use_locale("de");
    CHECK_STR(message_text("807##expression syntax error"), "Syntaxfehler");
    use_locale("fr");
    CHECK_STR(message_text("807##expression syntax error"), "erreur de syntaxe");

    test_case("a failed open waits for a locale change");
    DeleteFileA("nls/it/zqv.cat");   // left by an earlier run
    use_locale("it");
    CHECK_STR(message_text("807##x"), "x");
    write_catalogue("it", de);
    CHECK_STR(message_text("807##x"), "x");
    use_locale("fr");
    CHECK_STR(message_text("807##x"), "erreur de syntaxe");
    use_locale("it");
    CHECK_STR(message_text("807##x"), "Syntaxfehler");

    test_case("catalogue name");
    write_catalogue("fr", de, "other");
    use_locale("fr");
    catalog_set_name("other");
    CHECK_STR(message_text("807##x"), "Syntaxfehler");
    catalog_set_name(nullptr);
    CHECK_STR(message_text("807##x"), "erreur de syntaxe");
    free(fr.data);
    free(de.data);
    test_case(nullptr);
}

// Damage applied to a good catalogue of the fr messages.
enum class Damage { Magic, Truncated, TextPastEnd, IndexPastEnd, SetIndexOffset, Trailer, Unsorted, Empty };

struct DamageCase {
    const char *locale;
    Damage damage;
};

static const DamageCase damage_cases[] = {
    { "bad_magic", Damage::Magic },
    { "truncated", Damage::Truncated },
    { "text_past_end", Damage::TextPastEnd },
    { "index_past_end", Damage::IndexPastEnd },
    { "set_offset", Damage::SetIndexOffset },
    { "trailer", Damage::Trailer },
    { "unsorted", Damage::Unsorted },
    { "empty", Damage::Empty },
};

static void damage(Bytes &b, Damage d)
{
    unsigned s = get32(b.data + b.size - 4);
    // The message index of set 1 and its entry for 807 (the third).
    unsigned index1 = get32(b.data + s + 4);
    switch (d) {
    case Damage::Magic: b.data[3] = 'X'; break;
    case Damage::Truncated: b.size -= 5; break;
    case Damage::TextPastEnd: put32(b.data + index1 + 2 * 8 + 4, b.size + 100); break;
    case Damage::IndexPastEnd: put32(b.data + s + 4, b.size + 4096); break;
    case Damage::SetIndexOffset: put32(b.data + b.size - 4, b.size); break;
    case Damage::Trailer: put32(b.data + b.size - 4, 0xFFFFFFF0u); break;
    case Damage::Unsorted: put32(b.data + s, 7); break;   // set 1 now after set 2's number
    case Damage::Empty: b.size = 0; break;
    }
}

static void test_damaged(void)
{
    for (const DamageCase &c : damage_cases) {
        test_case(c.locale);
        Bytes b = build_catalogue(fr_sets, 2);
        damage(b, c.damage);
        write_catalogue(c.locale, b);
        use_locale(c.locale);
        CHECK_STR(message_text("807##expression syntax error"), "expression syntax error");
        // A bad text offset costs only its own entry; any other damage the
        // whole catalogue.
        CHECK_STR(message_text("4029##name too long"),
                  c.damage == Damage::TextPastEnd ? "nom trop long" : "name too long");
        free(b.data);
    }
    test_case("text without its NUL");
    // A text offset pointing at the trailer: the ignored word holds "ENDS",
    // then come S and the end of the file, so the text ends with the file.
    static const CatMessage last[] = { { 807, "tail" } };
    static const CatSet last_set[] = { { 1, last, 1 } };
    Bytes b = build_catalogue(last_set, 1);
    unsigned s = get32(b.data + b.size - 4);
    memcpy(b.data + b.size - 8, "ENDS", 4);
    put32(b.data + get32(b.data + s + 4) + 4, b.size - 8);
    put32(b.data + b.size - 4, s | 0x41414100u);
    write_catalogue("nonul", b);
    use_locale("nonul");
    CHECK_STR(message_text("807##x"), "x");   // S is now out of range: rejected
    put32(b.data + b.size - 4, s);
    write_catalogue("nonul2", b);
    use_locale("nonul2");
    char want[8] = { 'E', 'N', 'D', 'S', (char)s, 0 };
    CHECK_STR(message_text("807##x"), want);
    free(b.data);

    test_case("long text cut at the buffer");
    char *longtext = (char *)malloc(3000);
    memset(longtext, 'L', 2999);
    longtext[2999] = 0;
    CatMessage lm[] = { { 807, longtext } };
    CatSet ls[] = { { 1, lm, 1 } };
    b = build_catalogue(ls, 1);
    write_catalogue("longtext", b);
    use_locale("longtext");
    CHECK_EQ(strlen(message_text("807##x")), CATALOG_TEXT_MAX);
    free(b.data);
    free(longtext);
    test_case(nullptr);
}

// Another thread looks up the first entry while this one looks up the
// last: each lookup moves the shared descriptor and the page cache to
// another page.  The count of wrong texts.
enum { TURN_LOOKUPS = 3000 };

static const char *first_text;
static volatile LONG wrong_texts;

static DWORD WINAPI look_up_first(void *)
{
    for (int i = 0; i < TURN_LOOKUPS; i++) {
        char buffer[32];
        if (strcmp(message_text_r("10##none", buffer, sizeof buffer), first_text) != 0)
            InterlockedIncrement(&wrong_texts);
    }
    return 0;
}

static long lookups_in_turn(const char *first, const char *last, unsigned last_number)
{
    first_text = first;
    wrong_texts = 0;
    char tagged[32];
    snprintf(tagged, sizeof tagged, "%u##none", last_number);
    HANDLE t = CreateThread(nullptr, 0, look_up_first, nullptr, 0, nullptr);
    for (int i = 0; i < TURN_LOOKUPS; i++) {
        char buffer[32];
        if (strcmp(message_text_r(tagged, buffer, sizeof buffer), last) != 0)
            InterlockedIncrement(&wrong_texts);
    }
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    return wrong_texts;
}

static void test_pages(void)
{
    // 2500 entries in the last set: pages of 1024, 1024 and 452 entries.  A
    // full-size read of the last page would run past the end of the file.
    enum { N = 2500 };
    static CatMessage many[N];
    static char texts[N][8];
    for (unsigned i = 0; i < N; i++) {
        many[i].number = 10 + 2 * i;
        texts[i][0] = 'm';
        unsigned v = i, k = 1;
        char d[8];
        int n = 0;
        do
            d[n++] = (char)('0' + v % 10);
        while (v /= 10);
        while (n)
            texts[i][k++] = d[--n];
        texts[i][k] = 0;
        many[i].text = texts[i];
    }
    CatSet sets[] = { { 1, many, N } };
    Bytes b = build_catalogue(sets, 1);
    write_catalogue("pages", b);
    use_locale("pages");
    static const unsigned probes[] = { 0, 1, 1023, 1024, 1500, 2047, 2048, 2499, 2200, 3 };
    for (unsigned i : probes) {
        char tagged[32];
        snprintf(tagged, sizeof tagged, "%u##none", 10 + 2 * i);
        test_case(tagged);
        CHECK_STR(message_text(tagged), texts[i]);
    }
    test_case("two threads looking up far apart: each gets its own texts");
    CHECK_EQ(lookups_in_turn(texts[0], texts[N - 1], 10 + 2 * (N - 1)), 0);

    test_case("between entries and beyond");
    CHECK_STR(message_text("11##none"), "none");
    CHECK_STR(message_text("9##none"), "none");
    CHECK_STR(message_text("6000##none"), "none");
    free(b.data);
    test_case(nullptr);
}

static void test_descriptor(void)
{
    nl_catd c = catopen("nls/fr/zqv.cat", 0);
    CHECK(c != (nl_catd)-1);
    bool low_free = true;
    for (int fd = 3; fd < 10; fd++)
        if (fd_handle(fd) != FD_FREE)
            low_free = false;
    CHECK(low_free);
    int high = -1;
    for (int fd = 10; fd < fd_table.count; fd++)
        if (fd_handle(fd) != FD_FREE)
            high = fd;
    CHECK(high >= 10);
    CHECK_STR(catgets(c, 2, 807, "x"), "set 2 text");
    CHECK_STR(catgets(c, 1, 807, "x"), "erreur de syntaxe");
    CHECK_STR(catgets(c, 3, 807, "x"), "x");
    CHECK_EQ(catclose(c), 0);
    CHECK(fd_handle(high) == FD_FREE);
    CHECK_EQ(catclose((nl_catd)0), -1);
    CHECK(catopen("nls/none/zqv.cat", 0) == (nl_catd)-1);
}

static void touch(const char *path)
{
    char dir[MAX_PATH];
    strcpy(dir, path);
    char *slash = strrchr(dir, '/');
    if (slash) {
        *slash = 0;
        make_dir(dir);
    }
    CHECK(test_write_file(path, "x", 1));
}

static void test_nlspath(void)
{
    use_locale("de_CH.850");
    test_set_env("NLSPATH", "na/%l/%t/%c.cat;nb/%N");
    touch("na/de/CH/850.cat");
    touch("nb/zqv");
    char *p = find_catalog("zqv", 1);
    CHECK_STR(p, "na/de/CH/850.cat");
    free(p);
    DeleteFileA("na/de/CH/850.cat");
    p = find_catalog("zqv", 1);
    CHECK_STR(p, "nb/zqv");
    free(p);
    use_locale("de");
    touch("na/de/.cat");
    p = find_catalog("zqv", 1);
    CHECK_STR(p, "na/de//.cat");
    free(p);

    struct { const char *nlspath, *locale, *file, *want; } cases[] = {
        { "m/%m/%L/%N", "fr_FR@euro", "m/euro/fr_FR@euro/zqv", "m/euro/fr_FR@euro/zqv" },
        { "q/%l_%t_%c_%m", "en", "q/en___", "q/en___" },
        { "p%%q%x", "en", "p%q%x", "p%q%x" },
        { "missing1;;x", "en", "zqv", "zqv" },      // an empty alternative is the name
        { "none1;none2", "en", nullptr, nullptr },
    };
    for (const auto &c : cases) {
        test_case(c.nlspath);
        test_set_env("NLSPATH", c.nlspath);
        use_locale(c.locale);
        if (c.file)
            touch(c.file);
        p = find_catalog("zqv", 1);
        CHECK_STR(p, c.want);
        free(p);
    }
    test_case("LANG without use_locale");
    test_set_env("NLSPATH", "l/%L");
    touch("l/xx");
    test_set_env("LANG", "xx");
    p = find_catalog("zqv", 0);
    CHECK_STR(p, "l/xx");
    free(p);
    test_set_env("LANG", nullptr);
    CHECK(find_catalog("zqv", 0) == nullptr);

    test_case("names with a directory");
    p = find_catalog("dir/x.cat", 1);
    CHECK_STR(p, "dir/x.cat");
    free(p);
    test_case("an expansion reaching 260 bytes");
    char longpath[400];
    memset(longpath, 'a', 300);
    strcpy(longpath + 300, ";zqv");
    test_set_env("NLSPATH", longpath);
    touch("zqv");
    CHECK(find_catalog("zqv", 1) == nullptr);
    test_set_env("NLSPATH", nullptr);
    test_case(nullptr);
}

static void test_exit_cleanup_once(void)
{
    // Every reopen used to register the cleanup again, until the atexit
    // table was full.
    test_set_env("NLSPATH", "nls/%L/%N.cat");
    for (int i = 0; i < 40; i++) {
        use_locale(i % 2 ? "fr" : "de");
        message_text("807##x");
    }
    CHECK_EQ(atexit(catalog_close_at_exit), 0);
}

// The texts the system gives for a code, with the flags strerror uses.
static const char *probe_text(DWORD code, const char *library)
{
    static char *text;
    if (text)
        LocalFree(text);
    text = nullptr;
    HMODULE m = nullptr;
    if (library) {
        char path[MAX_PATH];
        GetSystemDirectoryA(path, sizeof path);
        strcat(path, "\\");
        strcat(path, library);
        m = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                 FORMAT_MESSAGE_MAX_WIDTH_MASK |
                                 (m ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM),
                             m, code, 0, (LPSTR)&text, 0, nullptr);
    if (m)
        FreeLibrary(m);
    if (!n)
        return "Unknown error";
    CharToOemA(text, text);
    return text;
}

static void test_strerror(void)
{
    static const char *const negative[] = {
        "unknown error", "name too long", "illegal seek", "argument too large",
        "result too large", "no such process", "no space left on device",
        "directory not empty", "interrupt",
    };
    for (int i = 0; i < 9; i++) {
        test_case(negative[i]);
        CHECK_STR(strerror(-1 - i), negative[i]);
    }
    test_case("below -9");
    CHECK_STR(strerror(-10), "Unknown error #fffffff6");
    CHECK_STR(strerror(-0x7fffffff - 1), "Unknown error #80000000");
    CHECK_STR(strerror(1106), "Unsupported block size on write, or incorrect block size on read");
    struct { int code; const char *library; } codes[] = {
        { 2, nullptr }, { 5, nullptr }, { 8, nullptr }, { 183, nullptr },
        { 2102, "netmsg.dll" }, { 10061, "wsock32.dll" }, { 12002, "wininet.dll" },
        { 0x3fffffff, nullptr },
    };
    for (const auto &c : codes) {
        char label[16];
        snprintf(label, sizeof label, "%d", c.code);
        test_case(label);
        char want[1024];
        strcpy(want, probe_text((DWORD)c.code, c.library));
        CHECK_STR(strerror(c.code), want);
        char got[1024];
        CHECK_EQ(strerror_r(c.code, got, sizeof got), 0);
        CHECK_STR(got, want);
    }
    test_case("strerror_r: every kind of code, whole and cut");
    static const int kinds[] = { -2, -9, -10, 1106, 2, 0x3fffffff };
    for (int code : kinds) {
        char want[1024], got[1024], cut[6];
        strcpy(want, strerror(code));
        CHECK_EQ(strerror_r(code, got, sizeof got), 0);
        CHECK_STR(got, want);
        CHECK_EQ(strerror_r(code, cut, sizeof cut), strlen(want) < sizeof cut ? 0 : ERANGE);
        CHECK(strncmp(cut, want, sizeof cut - 1) == 0 && strlen(cut) < sizeof cut);
    }
    CHECK_EQ(strerror_r(2, nullptr, 10), ERANGE);
    CHECK(strerror(2)[0] != 0);
    test_case(nullptr);
}

// Without NLSPATH the catalogue is /etc/nls/locale/LOCALE/zqv.cat under
// ROOTDIR (here the scratch directory).
static void test_default_template(void)
{
    test_set_env("NLSPATH", nullptr);
    test_set_env("ROOTDIR", ".");
    Bytes fr = build_catalogue(fr_sets, 2);
    make_dir("etc/nls/locale/fr");
    make_dir("etc/nls/locale/xx");
    CHECK(test_write_file("etc/nls/locale/fr/zqv.cat", fr.data, fr.size));
    fr.data[0] = '[';
    CHECK(test_write_file("etc/nls/locale/xx/zqv.cat", fr.data, fr.size));
    use_locale("fr");
    char *p = find_catalog("zqv", 1);
    CHECK_STR(p, "./etc/nls/locale/fr/zqv.cat");
    free(p);
    CHECK_STR(message_text("807##expression syntax error"), "erreur de syntaxe");
    use_locale("xx");   // its first bytes are not the magic
    CHECK_STR(message_text("807##expression syntax error"), "expression syntax error");
    free(fr.data);
}

int main(int argc, char **argv, char **)
{
    // "lookup FILE SET NUMBER DEFAULT": one catgets of a catalogue file,
    // printed on its own line (for test_catalogue_file.sh).
    if (argc == 6 && strcmp(argv[1], "lookup") == 0) {
        nl_catd c = catopen(argv[2], 0);
        if (c == (nl_catd)-1)
            return 2;
        const char *t = catgets(c, atoi(argv[3]), atoi(argv[4]), argv[5]);
        size_t n = strlen(t);
        test_say(t);
        if (n == 0 || t[n - 1] != '\n')
            test_say("\n");
        catclose(c);
        return 0;
    }
    test_untranslated();
    test_strerror();
    test_translation();
    test_damaged();
    test_pages();
    test_descriptor();
    test_nlspath();
    test_exit_cleanup_once();
    test_default_template();
    return check_summary();
}
