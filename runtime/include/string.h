#ifndef _STRING_H_
#define _STRING_H_

#include <stddef.h>
#include <rt/cdefs.h>
#include <wchar.h>   /* windows.h expects the wide string functions here */

RT_BEGIN
void *memcpy(void *dst, const void *src, size_t n);
void *memmove(void *dst, const void *src, size_t n);
void *memset(void *dst, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
void *memchr(const void *s, int c, size_t n);
void *memccpy(void *dst, const void *src, int c, size_t n);
/* memset to 0 that is never left out: for passwords and other secrets. */
void explicit_bzero(void *p, size_t n);

size_t strlen(const char *s);
char *strcpy(char *dst, const char *src);
char *strncpy(char *dst, const char *src, size_t n);
char *strcat(char *dst, const char *src);
char *strncat(char *dst, const char *src, size_t n);
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t n);
char *strchr(const char *s, int c);
char *strrchr(const char *s, int c);
char *strstr(const char *s, const char *sub);
size_t strspn(const char *s, const char *set);
size_t strcspn(const char *s, const char *set);
char *strpbrk(const char *s, const char *set);
char *strtok(char *s, const char *sep);
char *strdup(const char *s);
char *strerror(int err);
/* strerror into the caller's buffer, for any thread; ERANGE when cut. */
int strerror_r(int err, char *buf, size_t size);
int strcoll(const char *a, const char *b);
size_t strxfrm(char *dst, const char *src, size_t n);
int strcasecmp(const char *a, const char *b);
int strncasecmp(const char *a, const char *b, size_t n);
RT_END

#endif
