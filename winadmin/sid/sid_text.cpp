// An account's SID as text, through the runtime's account lookup: the
// first call only asks for the sizes of the SID and the domain name.
#include "sid_text.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <rt/fd.h>
#include <rt/users.h>
#include <windows.h>

char *sid_text_alloc(const char *account)
{
    unsigned long sid_size = 0, domain_size = 0;
    int use;
    if (!security_calls.lookup_account_name(nullptr, account, nullptr, &sid_size, nullptr, &domain_size, &use) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        errno_from_win32();
        return nullptr;
    }
    void *sid = malloc(sid_size ? sid_size : 1);
    char *domain = (char *)malloc(domain_size + 1);
    char text[SID_TEXT_MAX];
    char *result = nullptr;
    if (!sid || !domain)
        errno = ENOMEM;
    else if (!security_calls.lookup_account_name(nullptr, account, sid, &sid_size, domain, &domain_size, &use))
        errno_from_win32();
    else if (sid_to_text(sid, text, sizeof text) && !(result = strdup(text)))
        errno = ENOMEM;
    free(sid);
    free(domain);
    return result;
}
