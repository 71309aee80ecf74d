// Regular expressions.  The input is split into compile flags, execute
// flags, the pattern (up to a NUL), a replacement (up to a NUL) and the
// subject.  A pattern that compiles is matched against the subject and
// used for a substitution; the match's offsets must lie in the subject and
// agree with its pointers, and everything compiled is freed.
#include "fuzz.h"
#include "rx_impl.h"
#include <stdlib.h>
#include <string.h>

static void check_match(const char *subject, const regmatch_t *m, size_t n, size_t nsub)
{
    regoff_t len = (regoff_t)strlen(subject);
    FUZZ_CHECK(m[0].rm_so >= 0 && m[0].rm_so <= m[0].rm_eo && m[0].rm_eo <= len,
               "the match lies outside the subject");
    for (size_t i = 0; i < n; i++) {
        if (m[i].rm_so == -1) {
            FUZZ_CHECK(m[i].rm_eo == -1, "an unset group with an end");
            continue;
        }
        FUZZ_CHECK(i <= nsub, "a group beyond the expression's groups is set");
        FUZZ_CHECK(m[i].rm_so >= 0 && m[i].rm_so <= m[i].rm_eo && m[i].rm_eo <= len,
                   "a group lies outside the subject");
        FUZZ_CHECK(m[i].rm_sp == subject + m[i].rm_so && m[i].rm_ep == subject + m[i].rm_eo,
                   "a group's pointers and offsets differ");
    }
}

constexpr size_t MAX_BACKREF_SUBJECT = 12;

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in{ data, size };
    unsigned c = in.byte(), e = in.byte();
    int cflags = (c & 1 ? REG_EXTENDED : 0) | (c & 2 ? REG_ICASE : 0) | (c & 4 ? REG_NEWLINE : 0)
               | (c & 8 ? REG_NOSUB : 0) | (c & 16 ? REG_WHOLE : 0);
    int eflags = (e & 1 ? REG_NOTBOL : 0) | (e & 2 ? REG_NOTEOL : 0);
    size_t plen, rlen, slen;
    char *pattern = in.string(256, &plen);
    char *replacement = in.string(64, &rlen);
    char *subject = in.string(2048, &slen);

    regex_t re;
    int rc = regcomp(&re, pattern, cflags);
    // Matching with back references is NP-hard and has no time bound (the
    // table of walked states keeps the captures read, which only makes it
    // polynomial of a high degree): the fuzz build deliberately keeps such
    // subjects short, so that a slow input is a fault, not the known cost.
    if (rc == 0 && re.re_backrefs && slen > MAX_BACKREF_SUBJECT)
        subject[MAX_BACKREF_SUBJECT] = 0;
    if (rc) {
        char msg[8];
        size_t need = regerror(rc, &re, msg, sizeof msg);
        FUZZ_CHECK(need > 0 && strlen(msg) < sizeof msg, "regerror");
    } else {
        regmatch_t m[10];
        size_t n = (e >> 2) % 11;
        rc = regexec(&re, subject, n, m, eflags);
        FUZZ_CHECK(rc == 0 || rc == REG_NOMATCH || rc == REG_ESPACE || rc == REG_ESTACK,
                   "regexec result");
        if (rc == 0 && n && !(cflags & REG_NOSUB))
            check_match(subject, m, n, re.re_nsub);
        int count = (int)((e >> 6) & 3);
        char *result = nullptr;
        rc = regex_substitute(&re, replacement, subject, &result, e & 32 ? 1 : 0, &count);
        FUZZ_CHECK(rc == 0 || rc == REG_NOMATCH || rc == REG_ESPACE || rc == REG_ESTACK,
                   "regex_substitute result");
        if (rc == 0 || rc == REG_NOMATCH)
            free(result);
        regfree(&re);
    }
    free(pattern);
    free(replacement);
    free(subject);
    return 0;
}
