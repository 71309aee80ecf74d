// The shell host layer's text rewriting: a "#!" line and its words, and the
// 8.3 form of a path.  The first byte picks which; the rest is the text.
#include "fuzz.h"
#include "shell.h"

static void check_hashbang(const char *data, int size)
{
    char line[HASHBANG_BUFFER];
    if (!hashbang_line(data, size, line)) {
        FUZZ_CHECK(size < 3 || data[0] != '#' || data[1] != '!', "a #! head refused");
        return;
    }
    size_t n = strlen(line);
    FUZZ_CHECK(n < HASHBANG_BUFFER - 2, "line longer than its buffer");
    FUZZ_CHECK(!memchr(line, '\r', n) && !memchr(line, '\n', n), "line end inside the line");
    FUZZ_CHECK(memcmp(line, data + 2, n) == 0, "line is not the file's text");
    char *words[HASHBANG_BUFFER / 2];
    int count = hashbang_words(line, words, HASHBANG_BUFFER / 2);
    for (int i = 0; i < count; i++) {
        FUZZ_CHECK(*words[i], "empty word");
        FUZZ_CHECK(!strpbrk(words[i], " \t"), "blank inside a word");
    }
}

static void check_short_form(const char *data, size_t size)
{
    char *path = (char *)malloc(size + 1);
    memcpy(path, data, size);
    path[size] = 0;
    size_t before = strlen(path);
    char *prefix_end = path_after_prefix(path);
    size_t prefix = (size_t)(prefix_end - path);
    char *original = strdup(path);
    short_path_form(path);
    FUZZ_CHECK(strlen(path) <= before, "the short form grew");
    FUZZ_CHECK(memcmp(path, original, prefix) == 0, "the prefix changed");
    for (char *p = path + prefix; *p; ) {
        char *end = strchr(p, '\\');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        bool dots = (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.');
        FUZZ_CHECK(n <= 12, "component longer than 8.3");
        int dot_count = 0;
        for (size_t i = 0; i < n; i++)
            dot_count += p[i] == '.';
        FUZZ_CHECK(dots || dot_count <= 1, "second dot kept");
        p += n + (end ? 1 : 0);
    }
    collapse_backslashes(path + prefix);
    FUZZ_CHECK(!strstr(path + prefix, "\\\\"), "repeated backslashes kept");
    free(original);
    free(path);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const char *text = (const char *)data + 1;
    if (data[0] & 1)
        check_short_form(text, size - 1);
    else
        check_hashbang(text, (int)(size - 1 > 4096 ? 4096 : size - 1));
    return 0;
}
