// Stand-in for the host layer's change of directory: the runtime's chdir,
// then OLDPWD and PWD.
#include "../shell.h"
#include <stdlib.h>
#include <unistd.h>

int shell_chdir(const char *path)
{
    if (chdir(path) != 0)
        return -1;
    Variable *pwd = var_lookup("PWD", 0);
    const char *old = var_text(pwd, 0);
    char *saved = save_string(text_is_unset(old) ? "" : old);
    var_set_text(var_lookup("OLDPWD", 0), 0, saved);
    free(saved);
    if (workbuf_getcwd())
        var_set_text(pwd, 0, work_buffer.data);
    return 0;
}
