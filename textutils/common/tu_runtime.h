// Runtime services the text utilities call whose headers are still being
// written on other branches.  The prototypes match the runtime's interface;
// delete each one here once the runtime's own header declares it.
#ifndef TEXTUTILS_TU_RUNTIME_H
#define TEXTUTILS_TU_RUNTIME_H

#include <rt/cdefs.h>

RT_BEGIN
// The translated text of a catalogue-tagged string ("807##text").
const char *message_text(const char *tagged);
RT_END

#endif
