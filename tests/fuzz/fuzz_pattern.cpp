// The shell's pattern matcher.  The input is split into flags, the pattern
// (up to a NUL), a replacement (up to a NUL) and the text.  The pattern is
// matched with captures, which must lie in the text; the replacement is
// expanded with them, and every substitution operation is run.
#include "fuzz.h"
#include <rt/pattern.h>
#include <stdlib.h>
#include <string.h>

constexpr size_t MAX_BACKREF_TEXT = 12;

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in{ data, size };
    unsigned f = in.byte();
    int flags = (f & 1 ? FNM_CASEFOLD : 0) | (f & 2 ? FNM_PERIOD : 0) | (f & 4 ? FNM_NOESCAPE : 0)
              | (f & 8 ? FNM_PATHNAME : 0);
    size_t plen, rlen, tlen;
    char *pattern = in.string(256, &plen);
    char *replacement = in.string(64, &rlen);
    char *text = in.string(1024, &tlen);
    // Matching with back references is NP-hard and has no time bound: the
    // fuzz build deliberately keeps such texts short, so that a slow input
    // is a fault, not the known cost.  Any backslash before a digit counts,
    // under FNM_NOESCAPE too: the substitutions below match without flags.
    if (tlen > MAX_BACKREF_TEXT)
        for (size_t i = 0; i + 1 < plen; i++)
            if (pattern[i] == '\\' && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
                text[tlen = MAX_BACKREF_TEXT] = 0;
                break;
            }

    PatternCapture cap[PATTERN_CAPTURES];
    int rc = pattern_match(pattern, text, flags, cap);
    FUZZ_CHECK(rc >= 0 && rc <= 2, "pattern_match result");
    if (rc == 0) {
        for (int i = 0; i < PATTERN_CAPTURES; i++) {
            if (!cap[i].start || !cap[i].last)
                continue;
            FUZZ_CHECK(cap[i].start >= text && cap[i].start <= text + tlen
                       && cap[i].last >= cap[i].start - 1 && cap[i].last < text + tlen,
                       "a capture lies outside the text");
        }
        free(expand_submatches(replacement, cap));
    }
    static const int operations[] = { PAT_SUB_FIRST, PAT_SUB_SUFFIX, PAT_SUB_PREFIX, PAT_SUB_ALL };
    free(pattern_substitute(text, pattern, replacement, operations[(f >> 4) & 3]));
    free(pattern);
    free(replacement);
    free(text);
    return 0;
}
