// The gset built-in: the "Korn Shell Options" sheet, owned by the console
// window.  Its arguments are ignored.
#include "gset.h"
#include "resource.h"
#include <rt/console.h>

static PropertyPageRow gset_pages[] = {
    {"User", IDD_GSET_USER, gset_user_page, nullptr},
    {"Environment", IDD_GSET_ENVIRONMENT, gset_environment_page, nullptr},
    {"Edit", IDD_GSET_EDIT, gset_edit_page, nullptr},
    {"Messages", IDD_GSET_MESSAGES, gset_messages_page, nullptr},
    {"Prompt", IDD_GSET_PROMPT, gset_prompt_page, nullptr},
    {"History", IDD_GSET_HISTORY, gset_history_page, nullptr},
    {"Persistence", IDD_GSET_PERSISTENCE, gset_persistence_page, nullptr},
};

int gset_builtin(int, char **)
{
    return run_property_sheet(sizeof gset_pages / sizeof gset_pages[0], gset_pages, 0, "Korn Shell Options",
                              console_window());
}
