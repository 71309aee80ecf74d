// The account files /etc/passwd and /etc/group, read when Windows security
// information is off.  Lines are read into fixed buffers; a line longer than
// its buffer is skipped to its end rather than read as further records.
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <pwd.h>
#include <grp.h>
#include <rt/path.h>
#include "acctfile.h"

enum { PASSWD_LINE = 128, GROUP_LINE = 512, GROUP_MEMBERS_MAX = 127, READ_CHUNK = 512 };

struct AccountFile {
    const char *path;
    int fd;              // -1 while closed
    char chunk[READ_CHUNK];
    int pos, len;
};

static AccountFile passwd_file = { "/etc/passwd", -1, {}, 0, 0 };
static AccountFile group_file = { "/etc/group", -1, {}, 0, 0 };

static bool account_open(AccountFile *f)
{
    if (f->fd >= 0)
        return true;
    f->fd = open(rootdir_path(f->path), O_RDONLY);
    f->pos = f->len = 0;
    return f->fd >= 0;
}

static void account_rewind(AccountFile *f)
{
    if (f->fd >= 0)
        lseek(f->fd, 0, SEEK_SET);
    f->pos = f->len = 0;
}

static void account_close(AccountFile *f)
{
    if (f->fd >= 0)
        close(f->fd);
    f->fd = -1;
}

static int next_byte(AccountFile *f)
{
    if (f->pos == f->len) {
        int n = (int)read(f->fd, f->chunk, sizeof f->chunk);
        if (n <= 0)
            return -1;
        f->pos = 0;
        f->len = n;
    }
    return (unsigned char)f->chunk[f->pos++];
}

// One line without its line end into line (size bytes with the NUL); false at
// the end of the file.  CR before LF and Ctrl-Z bytes are dropped, as text
// mode does.
static bool account_line(AccountFile *f, char *line, int size)
{
    for (;;) {
        int n = 0, c;
        bool too_long = false, any = false, cr = false;
        while ((c = next_byte(f)) >= 0) {
            any = true;
            if (c == '\n')
                break;
            if (c == 0x1A)
                continue;
            if (cr) {
                cr = false;
                if (n < size - 1)
                    line[n++] = '\r';
                else
                    too_long = true;
            }
            if (c == '\r') {
                cr = true;
                continue;
            }
            if (n < size - 1)
                line[n++] = (char)c;
            else
                too_long = true;
        }
        if (!any)
            return false;
        if (too_long)
            continue;
        line[n] = 0;
        return true;
    }
}

// Cuts the next ";"-separated field off *p; a missing field is empty.
static char *field(char **p)
{
    char *start = *p;
    char *semi = strchr(start, ';');
    if (semi) {
        *semi = 0;
        *p = semi + 1;
    } else {
        *p = start + strlen(start);
    }
    return start;
}

static unsigned leading_number(const char *s)
{
    unsigned v = 0;
    while (*s >= '0' && *s <= '9')
        v = v * 10 + (unsigned)(*s++ - '0');
    return v;
}

static struct passwd pw_record;
static char pw_line[PASSWD_LINE];
static char empty_text[1];

void parse_passwd_line(char *line, struct passwd *pw)
{
    char *p = line;
    pw->pw_name = field(&p);
    pw->pw_passwd = field(&p);
    char *comma = strchr(pw->pw_passwd, ',');
    pw->pw_age = empty_text;
    if (comma) {
        *comma = 0;
        pw->pw_age = comma + 1;
    }
    pw->pw_uid = (unsigned short)leading_number(field(&p));
    pw->pw_gid = (unsigned short)leading_number(field(&p));
    pw->pw_comment = field(&p);
    pw->pw_gecos = empty_text;
    pw->pw_dir = field(&p);
    pw->pw_shell = field(&p);
}

struct passwd *passwd_file_next(void)
{
    if (!account_open(&passwd_file) || !account_line(&passwd_file, pw_line, sizeof pw_line))
        return nullptr;
    parse_passwd_line(pw_line, &pw_record);
    return &pw_record;
}

void passwd_file_rewind(void) { account_rewind(&passwd_file); }
void passwd_file_close(void) { account_close(&passwd_file); }

static struct group gr_record;
static char gr_line[GROUP_LINE];
static char *gr_members[GROUP_MEMBERS_MAX + 1];

void parse_group_line(char *line, struct group *gr, char **members, int max_members)
{
    char *p = line;
    gr->gr_name = field(&p);
    gr->gr_passwd = field(&p);
    gr->gr_gid = (unsigned short)leading_number(field(&p));
    // Without a gid field the member field is empty too.
    int n = 0;
    char *list = field(&p);
    while (*list && n < max_members) {
        members[n++] = list;
        char *comma = strchr(list, ',');
        if (!comma)
            break;
        *comma = 0;
        list = comma + 1;
    }
    members[n] = nullptr;
    gr->gr_mem = members;
}

struct group *group_file_next(void)
{
    if (!account_open(&group_file) || !account_line(&group_file, gr_line, sizeof gr_line))
        return nullptr;
    parse_group_line(gr_line, &gr_record, gr_members, GROUP_MEMBERS_MAX);
    return &gr_record;
}

void group_file_rewind(void) { account_rewind(&group_file); }
void group_file_close(void) { account_close(&group_file); }
