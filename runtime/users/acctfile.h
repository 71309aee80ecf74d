// The account-file reader behind the passwd and group functions.
#ifndef ACCTFILE_H
#define ACCTFILE_H

struct passwd;
struct group;

struct passwd *passwd_file_next(void);   // the next record, opening the file at first use
void passwd_file_rewind(void);
void passwd_file_close(void);
struct group *group_file_next(void);
void group_file_rewind(void);
void group_file_close(void);
void parse_passwd_line(char *line, struct passwd *pw);
void parse_group_line(char *line, struct group *gr, char **members, int max_members);

#endif
