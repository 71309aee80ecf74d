// permset's options and the change of one object's DACL.
#ifndef PERMSET_H
#define PERMSET_H

struct PermsetOptions {
    int type = 1;              // an ObjectType
    bool recursive;            // -R
    bool force;                // -f
    bool empty_start;          // -D
    bool no_dacl;              // -n
    const char *revoke;        // -x
    const char *grant;         // -g
    const char *deny;          // -d
};

extern PermsetOptions options;

// Changes the DACL of one object as the options say: 0, or 1 after a message.
int change_object(const char *name, int type);

#endif
