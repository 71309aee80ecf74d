// The editor's host rows before the shell fills them: none, so that a
// missing row is seen at once.
#include "edit.h"

EditHost edit_host;
