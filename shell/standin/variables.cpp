// Stand-in for the variable store until it exists: no local scopes.
#include "../shell.h"

void locals_restore(ExecContext *context)
{
}
