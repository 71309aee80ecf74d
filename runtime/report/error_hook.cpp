// The reporter of a program that defines no error_hook of its own.  This
// definition sits alone in its object so that a program's own definition
// replaces it: an archive member is only linked for a symbol that is still
// undefined, and nothing else here would pull it in.
#include <rt/report.h>

ErrorHook error_hook = warn_message;
