// setlocale and localeconv.  Only the POSIX locale's data exist: each
// category records the name it was given, and what that name changes is
// only which message catalogue is opened.
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <rt/locale.h>

static char posix_name[] = "POSIX";

LocaleCategory locale_categories[LOCALE_CATEGORIES] = {
    { "LC_CTYPE", {}, posix_name, 0, 1, 1 },
    { "LC_COLLATE", {}, posix_name, 0, 1, 1 },
    { "LC_TIME", {}, posix_name, 0, 1, 1 },
    { "LC_NUMERIC", {}, posix_name, 0, 1, 1 },
    { "LC_MONETARY", {}, posix_name, 0, 1, 1 },
    { "LC_MESSAGES", {}, posix_name, 0, 1, 1 },
    { "LC_ALL", {}, posix_name, 0, 1, 1 },
};

static const char *nonempty_env(const char *name)
{
    const char *v = getenv(name);
    return v && *v ? v : nullptr;
}

// Gives the category the name; 0 only when memory is exhausted.
static int set_name(LocaleCategory *cat, const char *name)
{
    if (!strcmp(cat->name, name))
        return 1;
    char *copy;
    if (!strcmp(name, posix_name)) {
        copy = posix_name;
    } else {
        copy = strdup(name);
        if (!copy)
            return 0;
    }
    if (cat->name != posix_name)
        free(cat->name);
    cat->name = copy;
    cat->changed = 1;
    cat->is_posix = !strcmp(name, "POSIX") || !strcmp(name, "C");
    return 1;
}

// The name an empty locale selects for one category.
static const char *environment_name(int category)
{
    const char *v = nonempty_env("LC_ALL");
    if (!v)
        v = nonempty_env(locale_categories[category].variable);
    if (!v)
        v = nonempty_env("LANG");
    return v ? v : posix_name;
}

extern "C" char *setlocale(int category, const char *locale)
{
    if (category < 0 || category >= LOCALE_CATEGORIES)
        return nullptr;
    LocaleCategory *cat = &locale_categories[category];
    if (!locale)
        return cat->name;
    if (*locale) {
        if (category != LC_ALL)
            return set_name(cat, locale) ? cat->name : nullptr;
        for (int i = 0; i < LOCALE_CATEGORIES; i++)
            if (!set_name(&locale_categories[i], locale))
                return nullptr;
        return cat->name;
    }
    if (category != LC_ALL)
        return set_name(cat, environment_name(category)) ? cat->name : nullptr;
    if (const char *all = nonempty_env("LC_ALL")) {
        for (int i = 0; i < LOCALE_CATEGORIES; i++)
            if (!set_name(&locale_categories[i], all))
                return nullptr;
        return cat->name;
    }
    for (int i = 0; i < LC_ALL; i++)
        if (!set_name(&locale_categories[i], environment_name(i)))
            return nullptr;
    // LC_ALL gets a copy of its own of the name LC_CTYPE now holds.
    return set_name(cat, locale_categories[LC_CTYPE].name) ? cat->name : nullptr;
}

static char empty[] = "";
static char point[] = ".";
static struct lconv posix_lconv = {
    point, empty, empty, empty, empty, empty, empty, empty, empty, empty,
    127, 127, 127, 127, 127, 127, 127, 127,
};

extern "C" struct lconv *localeconv(void)
{
    return &posix_lconv;
}

extern "C" LocaleCategory *ctype_locale_record(void)
{
    LocaleCategory *cat = &locale_categories[LC_CTYPE];
    cat->max_bytes_per_char = 1;
    return cat;
}
