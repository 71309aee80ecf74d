#ifndef _TERMIOS_H_
#define _TERMIOS_H_

#include <rt/cdefs.h>

/* The terminal record over the console modes: four 16-bit flag words and
   fourteen control characters. */
typedef unsigned short tcflag_t;
typedef unsigned char cc_t;

#define NCCS 14

/* c_oflag */
#define OPOST 0x1
/* c_lflag */
#define ISIG 0x1
#define ICANON 0x2
#define ECHO 0x8

/* Slots of c_cc. */
#define VINTR 0
#define VERASE 2
#define VKILL 3
#define VEOF 4

/* tcsetattr's action is accepted and not used. */
#define TCSANOW 0
#define TCSADRAIN 1
#define TCSAFLUSH 2

struct termios {
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_cc[NCCS];
};

RT_BEGIN
int tcgetattr(int fd, struct termios *t);
int tcsetattr(int fd, int action, const struct termios *t);
/* A console cannot send a break: always -1 with errno EINVAL. */
int tcsendbreak(int fd, int duration);
RT_END

#endif
