// The texts of the shell's dialogs.  A field's number is checked against a
// plain reference (digits only, within the range, an empty field giving its
// value); a function's text for the edit control holds no CR but before an
// LF, and without its CRs it is the input without its CRs.
#include "fuzz.h"
#include "gui/dialog_text.h"

static const unsigned highs[] = {36, 255, 65535, 4294967295u};

static bool reference(const char *text, unsigned low, unsigned high, unsigned empty, unsigned *out)
{
    if (!*text) {
        *out = empty;
        return true;
    }
    size_t digits = 0;
    while (text[digits] >= '0' && text[digits] <= '9')
        digits++;
    if (text[digits])
        return false;
    size_t first = 0;
    while (first + 1 < digits && text[first] == '0')
        first++;
    if (digits - first > 10)
        return false;
    unsigned long long value = 0;
    for (size_t i = first; i < digits; i++)
        value = value * 10 + (unsigned)(text[i] - '0');
    if (value < low || value > high)
        return false;
    *out = (unsigned)value;
    return true;
}

static size_t strip_cr(const char *in, char *out)
{
    size_t n = 0;
    for (; *in; in++)
        if (*in != '\r')
            out[n++] = *in;
    out[n] = 0;
    return n;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    unsigned high = highs[data[0] % 4], low = data[0] / 4 % 3;
    char *text = (char *)malloc(size);
    memcpy(text, data + 1, size - 1);
    text[size - 1] = 0;

    unsigned got = 7, want = 7;
    bool ok = field_number(text, low, high, 10, &got);
    FUZZ_CHECK(ok == reference(text, low, high, 10, &want), "field_number accepts differently");
    FUZZ_CHECK(!ok || got == want, "field_number's value");

    char *shown = text_with_crlf(text);
    FUZZ_CHECK(shown != nullptr, "no memory");
    for (size_t i = 0; shown[i]; i++)
        FUZZ_CHECK(shown[i] != '\r' || shown[i + 1] == '\n', "a CR not before an LF");
    for (size_t i = 0; shown[i]; i++)
        FUZZ_CHECK(shown[i] != '\n' || (i > 0 && shown[i - 1] == '\r'), "an LF without its CR");
    char *a = (char *)malloc(size), *b = (char *)malloc(strlen(shown) + 1);
    size_t alen = strip_cr(text, a), blen = strip_cr(shown, b);
    if (alen != blen || memcmp(a, b, alen))
        fuzz_fail("the text changed beyond its line ends", b, blen, a, alen);

    size_t line = first_line_length(text);
    FUZZ_CHECK(line <= strlen(text) && (text[line] == '\n' || text[line] == 0), "first line's end");
    FUZZ_CHECK(!memchr(text, '\n', line), "a newline inside the first line");
    free(a);
    free(b);
    free(shown);
    free(text);
    return 0;
}
