// What the modules call in the rest of the runtime, reduced to the POSIX
// locale and the default message texts: the native build links no
// message catalogues and no locale files.
#include <locale.h>
#include <rt/message.h>

static char dot[] = ".";
static struct lconv posix_lconv = { dot };

extern "C" struct lconv *localeconv(void)
{
    return &posix_lconv;
}

extern "C" const char *catalog_text(int number, const char *default_text, const char *tag)
{
    return default_text;
}
