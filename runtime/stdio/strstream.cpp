// String streams: a caller-owned FILE over memory, for sprintf and for reading
// text held in memory.
#include <stdint.h>
#include <rt/stdio.h>

FILE *string_stream_open(char *buf, size_t size, const char *mode, FILE *f)
{
    // The end must not wrap around the address space.
    uintptr_t room = UINTPTR_MAX - (uintptr_t)buf;
    if (size > room)
        size = room;
    if (size > 0x7fffffff)
        size = 0x7fffffff;
    unsigned char *b = (unsigned char *)buf;
    f->base = f->ptr = f->window = b;
    f->end = b + size;
    if (mode[0] == 'w') {
        f->boundary = b;
        f->count = -(int)size;
    } else {
        f->boundary = f->end;
        f->count = (int)size;
    }
    f->fd = -1;
    f->flags = F_INUSE | F_DECIDED | F_STRING;
    if (mode[1] == 't' || (mode[1] && mode[2] == 't'))
        f->flags |= F_TEXT;
    if ((f->flags & F_TEXT) && mode[0] != 'w')
        f->count = 0;   // the slow path cuts the runs before each CR
    f->pushed = f->held = -1;
    return f;
}
