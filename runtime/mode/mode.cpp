// The creation mask and the chmod-style mode parser, with letters for the
// Windows attributes kept in mode bits (hidden, archive, temporary,
// compressed).  Pure computation: no Win32 here.
#include <stdlib.h>
#include <sys/stat.h>
#include <rt/mode.h>
#include <rt/message.h>

static mode_t creation_mask;

extern "C" mode_t umask(mode_t mask)
{
    mode_t old = creation_mask;
    creation_mask = mask & 0777;
    return old;
}

extern "C" mode_t current_umask(void) { return creation_mask; }

enum : unsigned {
    WHO_U = MODE_HIDDEN | MODE_ARCHIVE | 0700,
    WHO_G = MODE_SYSTEM | MODE_ARCHIVE | 070,
    WHO_O = MODE_ARCHIVE | 07,
};

enum class Copy : char { None, User, Group, Other, Exec };

struct ModeOperation {
    unsigned who;
    unsigned clear;
    unsigned bits;
    char op;          // '+', '-' or '='
    Copy copy;
    bool first;       // the first operation of an operator: "X" tests the mode as it was here
};

// The list of the last parse_mode, applied by apply_mode.
static ModeOperation *mode_ops;
static int mode_op_count, mode_op_room;

static const char octal_message[] = "645##Octal mode may contain only digits [0-7] in %s\n";
static const char operator_message[] = "644##Unknown or missing operator in symbolic mode \"%s\"\n";

static ModeOperation *new_operation(void)
{
    if (mode_op_count == mode_op_room) {
        int room = mode_op_room ? mode_op_room * 2 : 8;
        ModeOperation *p = (ModeOperation *)realloc(mode_ops, room * sizeof *p);
        if (!p)
            return nullptr;
        mode_ops = p;
        mode_op_room = room;
    }
    ModeOperation *o = &mode_ops[mode_op_count++];
    *o = ModeOperation{ 0, 0, 0, '+', Copy::None, false };
    return o;
}

static bool is_operator(char c) { return c == '+' || c == '-' || c == '='; }

extern "C" const char *parse_mode(const char *text)
{
    mode_op_count = 0;
    if (!text)
        text = "";
    if (*text >= '0' && *text <= '7') {
        unsigned v = 0;
        for (const char *s = text; *s; s++) {
            if (*s < '0' || *s > '7')
                return message_text(octal_message);
            v = (v << 3) | (unsigned)(*s - '0');
        }
        ModeOperation *o = new_operation();
        if (!o)
            return message_text("3581##memory allocation failure\n");
        *o = ModeOperation{ MODE_ALL, MODE_ALL, v & MODE_ALL, '=', Copy::None, true };
        return nullptr;
    }
    const char *s = text;
    for (;;) {
        unsigned who = 0;
        for (;; s++) {
            if (*s == 'u')
                who |= WHO_U;
            else if (*s == 'g')
                who |= WHO_G;
            else if (*s == 'o')
                who |= WHO_O;
            else if (*s == 'a')
                who |= MODE_ALL;
            else
                break;
        }
        unsigned clear = who;
        unsigned setid = 06000;
        if (!who) {
            who = ~creation_mask & MODE_ALL;
            clear = MODE_ALL;
            setid = MODE_SYSTEM;
        }
        do {
            if (!is_operator(*s)) {
                mode_op_count = 0;
                return message_text(operator_message);
            }
            char op = *s++;
            ModeOperation *o = new_operation();
            if (!o)
                return message_text("3581##memory allocation failure\n");
            *o = ModeOperation{ who, clear, 0, op, Copy::None, true };
            for (;; s++) {
                unsigned bit = 0;
                switch (*s) {
                case 'r': bit = 0444; break;
                case 'w': bit = 0222; break;
                case 'x': bit = 0111; break;
                case 's': bit = setid; break;
                case 'h': bit = MODE_HIDDEN; break;
                case 'a': bit = MODE_ARCHIVE; break;
                case 't': bit = MODE_TEMPORARY; break;
                case 'c': bit = MODE_COMPRESSED; break;
                case 'u': o->copy = Copy::User; continue;
                case 'g': o->copy = Copy::Group; continue;
                case 'o': o->copy = Copy::Other; continue;
                case 'X': {
                    // "X" gets an operation of its own so that its condition
                    // touches the execute bits alone, and the letters after it
                    // another one.  Only the first part of "=" clears.
                    char later = op == '=' ? '+' : op;
                    ModeOperation *x = new_operation();
                    ModeOperation *next = x ? new_operation() : nullptr;
                    if (!next)
                        return message_text("3581##memory allocation failure\n");
                    *x = ModeOperation{ who, clear, 0, later, Copy::Exec, false };
                    *next = ModeOperation{ who, clear, 0, later, Copy::None, false };
                    o = next;
                    continue;
                }
                default:
                    goto letters_done;
                }
                o->bits |= bit;
            }
        letters_done:;
        } while (*s && *s != ',');
        if (!*s)
            return nullptr;
        s++;
    }
}

// Read, write and execute of one class spread to the same bits of all three.
static unsigned spread_class(mode_t mode, int shift)
{
    unsigned c = (mode >> shift) & 7;
    return (c & 4 ? 0444 : 0) | (c & 2 ? 0222 : 0) | (c & 1 ? 0111 : 0);
}

extern "C" mode_t apply_mode(mode_t mode)
{
    mode_t before = mode;
    for (int i = 0; i < mode_op_count; i++) {
        const ModeOperation &o = mode_ops[i];
        if (o.first)
            before = mode;
        unsigned bits = o.bits;
        switch (o.copy) {
        case Copy::Exec:
            bits = (before & 0111) || S_ISDIR(before) ? 0111 : 0;
            break;
        case Copy::User: bits = spread_class(mode, 6); break;
        case Copy::Group: bits = spread_class(mode, 3); break;
        case Copy::Other: bits = spread_class(mode, 0); break;
        case Copy::None: break;
        }
        bits &= o.who;
        if (o.op == '+')
            mode |= bits;
        else if (o.op == '-')
            mode &= ~bits;
        else
            mode = (mode & ~o.clear) | bits;
    }
    return mode;
}
