// sid's lookup with accounts the test makes up through security_calls: a
// domain account such as Administrator (which Wine does not know), the
// size query's answers, and failures.
#include "check.h"
#include "sid_text.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <rt/users.h>
#include <windows.h>

// S-1-5-21-1004336348-1177238915-682003330-500
static const unsigned char ADMINISTRATOR_SID[] = {
    1, 5, 0, 0, 0, 0, 0, 5,  21, 0, 0, 0,  0xDC, 0xF4, 0xDC, 0x3B,
    0x83, 0x3D, 0x2B, 0x46,  0x82, 0x8B, 0xA6, 0x28,  0xF4, 0x01, 0, 0,
};
static int lookups;
static DWORD size_query_error = ERROR_INSUFFICIENT_BUFFER;

static int __stdcall fake_lookup(const char *, const char *name, void *sid, unsigned long *sid_len, char *domain,
                                 unsigned long *domain_len, int *use)
{
    lookups++;
    if (strcmp(name, "Administrator") != 0) {
        SetLastError(ERROR_NONE_MAPPED);
        return 0;
    }
    if (!sid || *sid_len < sizeof ADMINISTRATOR_SID || *domain_len < 6) {
        *sid_len = sizeof ADMINISTRATOR_SID;
        *domain_len = 6;
        SetLastError(size_query_error);
        return 0;
    }
    memcpy(sid, ADMINISTRATOR_SID, sizeof ADMINISTRATOR_SID);
    strcpy(domain, "OFFICE");
    *use = 1;
    return 1;
}

int main()
{
    security_calls.lookup_account_name = fake_lookup;

    test_case("an account: the size query, then the lookup");
    char *text = sid_text_alloc("Administrator");
    CHECK_STR(text ? text : "(failed)", "S-1-5-21-1004336348-1177238915-682003330-500");
    CHECK_EQ(lookups, 2);
    free(text);

    test_case("an unknown account fails with the system's code");
    errno = 0;
    CHECK(sid_text_alloc("nobody") == nullptr);
    CHECK_EQ(errno, ERROR_NONE_MAPPED);

    test_case("a size query failing for another reason fails the name");
    size_query_error = ERROR_ACCESS_DENIED;
    lookups = 0;
    CHECK(sid_text_alloc("Administrator") == nullptr);
    CHECK_EQ(errno, ERROR_ACCESS_DENIED);
    CHECK_EQ(lookups, 1);
    return check_summary();
}
