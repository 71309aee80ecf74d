// Strings, memory and numbers: tables of strtol/strtoul cases, the
// string functions' unsigned and edge behaviour, case-insensitive compares
// over the OEM case table, rand, qsort, index_search, divide_64_by_32,
// calloc's overflow check and the checked number parsers' messages.
#include "check.h"
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <fcntl.h>
#include <unistd.h>
#include <rt/string.h>

struct StrtolCase {
    const char *text;
    int base;
    long want;
    int want_errno;
    int end;        // offset of the end pointer; -1: left untouched
};

static const StrtolCase strtol_cases[] = {
    { "-2147483648", 10, LONG_MIN, 0, 11 },
    { "2147483647", 10, LONG_MAX, 0, 10 },
    { "2147483648", 10, LONG_MAX, ERANGE, 10 },
    { "-2147483649", 10, LONG_MIN, ERANGE, 11 },
    { "99999999999999999999xyz", 10, LONG_MAX, ERANGE, 20 },
    { "  +", 10, 0, 0, 3 },
    { "x", 37, 0, 0, -1 },
    { "x", -1, 0, 0, -1 },
    { "", 10, 0, 0, 0 },
    { "\t\n\v\f\r 42abc", 10, 42, 0, 8 },
    { "0x1fG", 0, 31, 0, 4 },
    { "0X1f", 16, 31, 0, 4 },
    { "1f", 16, 31, 0, 2 },
    { "017", 0, 15, 0, 3 },
    { "017", 10, 17, 0, 3 },
    { "09", 0, 0, 0, 1 },
    { "12", 1, 12, 0, 2 },
    { "-zZ", 36, -1295, 0, 3 },
    { "1012", 2, 5, 0, 3 },
    { "-80000000", 16, LONG_MIN, 0, 9 },
    { "80000000", 16, LONG_MAX, ERANGE, 8 },
    { "-0", 10, 0, 0, 2 },
};

static void test_strtol(void)
{
    for (const StrtolCase &c : strtol_cases) {
        test_case(c.text);
        char sentinel;
        char *end = &sentinel;
        errno = 0;
        CHECK_EQ(strtol(c.text, &end, c.base), c.want);
        CHECK_EQ(errno, c.want_errno);
        if (c.end < 0)
            CHECK(end == &sentinel);
        else
            CHECK_EQ(end - c.text, c.end);
    }
    test_case("atoi");
    CHECK_EQ(atoi("  -12x"), -12);
    CHECK_EQ(atol("2147483647"), LONG_MAX);
}

struct StrtoulCase {
    const char *text;
    int base;
    unsigned long want;
    int want_errno;
    int end;
};

static const StrtoulCase strtoul_cases[] = {
    { "4294967295", 10, 4294967295ul, 0, 10 },
    { "4294967296", 10, 4294967295ul, ERANGE, 10 },
    { "-1", 10, 4294967295ul, ERANGE, 2 },
    { "-0", 10, 4294967295ul, ERANGE, 2 },
    { "0xffffffff", 0, 0xfffffffful, 0, 10 },
    { "100000000", 16, 4294967295ul, ERANGE, 9 },
    { " \t 0777", 0, 511, 0, 7 },
    { "Zz", 36, 1295, 0, 2 },
    { "+", 10, 0, 0, 1 },
    { "1", 40, 0, 0, -1 },
};

static void test_strtoul(void)
{
    for (const StrtoulCase &c : strtoul_cases) {
        test_case(c.text);
        char sentinel;
        char *end = &sentinel;
        errno = 0;
        CHECK_EQ(strtoul(c.text, &end, c.base), c.want);
        CHECK_EQ(errno, c.want_errno);
        if (c.end < 0)
            CHECK(end == &sentinel);
        else
            CHECK_EQ(end - c.text, c.end);
    }
}

static void test_64_bit_parsers(void)
{
    test_case("strtoll/strtoull");
    char *end;
    errno = 0;
    CHECK(strtoll("-9223372036854775808", &end, 10) == LLONG_MIN && errno == 0 && !*end);
    CHECK(strtoll("9223372036854775808", &end, 10) == LLONG_MAX && errno == ERANGE);
    errno = 0;
    CHECK(strtoll(" 0x7fffffffffffffffz", &end, 0) == LLONG_MAX && errno == 0 && *end == 'z');
    CHECK(strtoull("18446744073709551615", &end, 10) == ULLONG_MAX && errno == 0);
    CHECK(strtoull("18446744073709551616", &end, 10) == ULLONG_MAX && errno == ERANGE);
    errno = 0;
    CHECK(strtoull("-1", &end, 10) == ULLONG_MAX && errno == ERANGE);
}

static void test_string_functions(void)
{
    test_case("strchr/strrchr");
    const char *abc = "abca";
    CHECK(strchr(abc, 0) == abc + 4);
    CHECK(strrchr(abc, 0) == nullptr);
    CHECK(strrchr(abc, 'a') == abc + 3);
    CHECK(strchr(abc, 'c') == abc + 2);
    CHECK(strchr(abc, 'z') == nullptr);
    CHECK(strchr("x\xe9y", 0xE9) != nullptr);

    test_case("unsigned compares");
    CHECK(strcmp("\x80", "\x01") > 0);
    CHECK(strncmp("ab\x90", "ab\x10", 3) > 0);
    CHECK(memcmp("\xff", "\x7f", 1) > 0);
    CHECK_EQ(strncmp("abcx", "abcy", 3), 0);

    test_case("spans");
    CHECK_EQ(strspn("aab\x81z", "ab\x81"), 4);
    CHECK_EQ(strcspn("xyz\xe0q", "\xe0"), 3);
    CHECK_EQ(strcspn("abc", ""), 3);
    CHECK(strpbrk("hello", "lo") == (const char *)"hello" + 2 || strpbrk("hello", "lo")[0] == 'l');
    CHECK(strpbrk("hello", "xy") == nullptr);
    CHECK_STR(strstr("aaab", "aab"), "aab");
    CHECK(strstr("abc", "abd") == nullptr);
    CHECK_STR(strstr("abc", ""), "abc");

    test_case("copies");
    char buf[16];
    memset(buf, 'z', sizeof buf);
    strncpy(buf, "ab", 6);
    CHECK_MEM(buf, 7, "ab\0\0\0\0z", 7);
    strcpy(buf, "ab");
    strncat(buf, "cdef", 2);
    CHECK_STR(buf, "abcd");
    strcat(buf, "!");
    CHECK_STR(buf, "abcd!");
    memset(buf, 0, sizeof buf);
    CHECK(memccpy(buf, "hello", 'l', 5) == buf + 3);
    CHECK_STR(buf, "hel");
    CHECK(memccpy(buf, "abc", 'z', 3) == nullptr);
    CHECK(memchr("ab\0c", 'c', 4) != nullptr && memchr("abc", 'c', 2) == nullptr);
    char ov[] = "123456";
    memmove(ov + 2, ov, 4);
    CHECK_STR(ov, "121234");
    char secret[] = "hunter2";
    explicit_bzero(secret + 1, 5);
    CHECK_MEM(secret, sizeof secret, "h\0\0\0\0\0" "2", sizeof secret);
    memmove(ov, ov + 2, 4);
    CHECK_STR(ov, "123434");

    test_case("strtok");
    char tok[] = ",,a,b;;c,";
    CHECK_STR(strtok(tok, ",;"), "a");
    CHECK_STR(strtok(nullptr, ",;"), "b");
    CHECK_STR(strtok(nullptr, ",;"), "c");
    CHECK(strtok(nullptr, ",;") == nullptr);
    CHECK(strtok(nullptr, ",;") == nullptr);

    test_case("strdup/strlower");
    char *d = strdup("Ab\x80\x9a");
    CHECK(d != nullptr);
    CHECK_STR(strlower(d), "ab\x87\x81");
    free(d);
    CHECK(strlower(nullptr) == nullptr);
    d = strdup_checked("xyz");
    CHECK_STR(d, "xyz");
    free(d);

    test_case("wide bytes");
    char mb;
    CHECK_EQ(wctomb(&mb, L'q'), 1);
    CHECK_EQ(mb, 'q');
    CHECK_EQ(wctomb(nullptr, L'q'), 0);
    wchar_t w[8];
    CHECK_EQ(mbstowcs(w, "abc", 8), 3);
    CHECK(w[0] == L'a' && w[2] == L'c' && w[3] == 0);
    CHECK_EQ(mbstowcs(nullptr, "abcd", 0), 4);
}

// Both bytes fold to upper case through the case table.
static void test_case_insensitive(void)
{
    test_case("strcasecmp table");
    for (int c = 1; c < 256; c++) {
        char a[2] = { (char)c, 0 }, b[2] = { (char)toupper(c), 0 }, l[2] = { (char)tolower(c), 0 };
        if (strcasecmp(a, b) != 0 || strcasecmp(a, l) != 0 || strncasecmp(b, l, 1) != 0) {
            test_case("strcasecmp byte");
            test_say_int(c);
            CHECK(false);
        }
    }
    test_case("strcasecmp");
    CHECK(strcasecmp("abc", "ABD") < 0);
    CHECK_EQ(strcasecmp("a", "A"), 0);
    CHECK_EQ(strcasecmp("\x87\x81\x82\x84\x86\x91\x94\xa4", "\x80\x9a\x90\x8e\x8f\x92\x99\xa5"), 0);
    CHECK(strcasecmp("\x83", "\x80") != 0);
    CHECK(strcasecmp("_", "a") > 0);   // '_' sorts after 'A'
    CHECK(strcasecmp("ab", "abc") < 0);
    CHECK_EQ(strncasecmp("abcX", "ABCy", 3), 0);
    CHECK(strncasecmp("abcX", "ABCy", 4) < 0);
}

static void test_rand(void)
{
    test_case("rand");
    CHECK_EQ(rand(), 16838);   // the seed starts at 1
    srand(1);
    CHECK_EQ(rand(), 16838);
    CHECK_EQ(rand(), 5758);
    CHECK_EQ(rand(), 10113);
    srand(7);
    int first = rand();
    srand(7);
    CHECK_EQ(rand(), first);
    bool in_range = true;
    for (int i = 0; i < 1000; i++) {
        int r = rand();
        in_range = in_range && r >= 0 && r <= RAND_MAX;
    }
    CHECK(in_range);
}

static int int_compare(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    return x < y ? -1 : x > y;
}

static int str_compare(const void *a, const void *b)
{
    return strcmp(*(const char *const *)a, *(const char *const *)b);
}

static void test_qsort(void)
{
    test_case("qsort ints");
    static const int sizes[] = { 0, 1, 2, 3, 7, 100, 1001 };
    static int v[1001];
    for (int n : sizes) {
        srand((unsigned)n);
        for (int i = 0; i < n; i++)
            v[i] = (i % 3 == 0) ? (n - i) : rand() % 50 - 25;   // reversed runs, duplicates, negatives
        long sum = 0, sum_after = 0;
        for (int i = 0; i < n; i++)
            sum += v[i];
        qsort(v, (size_t)n, sizeof v[0], int_compare);
        bool sorted = true;
        for (int i = 0; i < n; i++) {
            sum_after += v[i];
            if (i && v[i - 1] > v[i])
                sorted = false;
        }
        CHECK(sorted);
        CHECK_EQ(sum_after, sum);
    }
    test_case("qsort strings");
    const char *words[] = { "pear", "apple", "\xe9t\xe9", "Zebra", "apple", "", "banana", "zebra" };
    qsort(words, 8, sizeof words[0], str_compare);
    const char *want[] = { "", "Zebra", "apple", "apple", "banana", "pear", "zebra", "\xe9t\xe9" };
    for (int i = 0; i < 8; i++)
        CHECK_STR(words[i], want[i]);
}

static const int search_keys[] = { 10, 20, 30, 40 };
static int search_sought;
static int search_calls;

static int search_compare(int index)
{
    search_calls++;
    int k = search_keys[index];
    return search_sought < k ? -1 : search_sought > k;
}

static void test_index_search(void)
{
    test_case("index_search");
    search_calls = 0;
    CHECK_EQ(index_search(0, search_compare), 0);
    CHECK_EQ(search_calls, 0);
    struct { int key, want; } cases[] = { { 30, 2 }, { 10, 0 }, { 40, 3 }, { 25, 2 }, { 5, 0 }, { 45, 4 } };
    for (auto &c : cases) {
        search_sought = c.key;
        CHECK_EQ(index_search(4, search_compare), c.want);
    }
}

static void test_divide(void)
{
    test_case("divide_64_by_32");
    CHECK_EQ(divide_64_by_32(1, 0, 2), 0x80000000ul);
    CHECK_EQ(divide_64_by_32(0x12345678, 0x9ABCDEF0, 0x10000000), 0x23456789ul);
    CHECK_EQ(divide_64_by_32(0x19db1de, 0xd53e8000, 10000), 817260544ul);
    CHECK_EQ(divide_64_by_32(0, 100, 7), 14ul);
}

static void test_calloc(void)
{
    test_case("calloc");
    CHECK(calloc(0x10000, 0x10001) == nullptr);
    CHECK(calloc(0x40000000, 4) == nullptr);
    unsigned char *p = (unsigned char *)calloc(3, 5);
    CHECK(p != nullptr);
    bool zero = true;
    for (int i = 0; p && i < 15; i++)
        zero = zero && !p[i];
    CHECK(zero);
    free(p);
}

// Runs fn with standard error sent to a file; returns what it wrote.
static char *capture_stderr(void (*fn)(void))
{
    int saved = dup(2);
    int fd = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, 2);
    close(fd);
    fn();
    dup2(saved, 2);
    close(saved);
    size_t len;
    return test_read_file("stderr.txt", &len);
}

struct CheckedCase {
    const char *text;
    bool is_unsigned;
    bool give_end;
    int want_ok;
    long want_value;
    int want_errno;
    const char *message;   // expected in the report; null: no report
};

static const CheckedCase checked_cases[] = {
    { "12x", false, false, 0, 12, EINVAL, "Badly formed number in \"12x\"" },
    { "12x", false, true, 1, 12, 0, nullptr },
    { "0x10", false, false, 1, 16, 0, nullptr },
    { "-2147483648", false, false, 1, LONG_MIN, 0, nullptr },
    { "2147483648", false, false, 0, LONG_MAX, ERANGE, "Number \"2147483648\" not in range -2147483648..2147483647" },
    { "-5", true, false, 0, 0, ERANGE, "Number \"-5\" not in range 0..4294967295" },
    { "4294967295", true, false, 1, -1, 0, nullptr },
    { "4294967296", true, false, 0, -1, ERANGE, "Number \"4294967296\" not in range 0..4294967295" },
};

static const CheckedCase *checked_current;
static int checked_ok;
static long checked_value;
static char *checked_end;

static void run_checked(void)
{
    const CheckedCase &c = *checked_current;
    checked_value = 0;
    checked_end = nullptr;
    if (c.is_unsigned)
        checked_ok = unsigned_in_range((unsigned long *)&checked_value, c.text,
                                       c.give_end ? &checked_end : nullptr, 0);
    else
        checked_ok = number_in_range(&checked_value, c.text, c.give_end ? &checked_end : nullptr, 0);
}

static void test_checked_parsers(void)
{
    for (const CheckedCase &c : checked_cases) {
        test_case(c.text);
        checked_current = &c;
        errno = 12345;
        char *err = capture_stderr(run_checked);
        int e = errno;
        CHECK_EQ(checked_ok != 0, c.want_ok);
        CHECK_EQ(e, c.want_errno);
        if (c.want_ok || c.want_value)
            CHECK_EQ(checked_value, c.want_value);
        if (c.give_end)
            CHECK_STR(checked_end, "x");
        if (c.message)
            CHECK(err && strstr(err, c.message));
        else
            CHECK(!err || !*err);
        free(err);
    }
}

int main()
{
    test_rand();   // first: the seed must still be the initial one
    test_strtol();
    test_strtoul();
    test_64_bit_parsers();
    test_string_functions();
    test_case_insensitive();
    test_qsort();
    test_index_search();
    test_divide();
    test_calloc();
    test_checked_parsers();
    return check_summary();
}
