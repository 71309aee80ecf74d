#ifndef _WCHAR_H_
#define _WCHAR_H_

#include <stddef.h>
#include <rt/cdefs.h>

typedef unsigned short wint_t;
#define WEOF ((wint_t)0xFFFF)

RT_BEGIN
size_t wcslen(const wchar_t *s);
wchar_t *wcscpy(wchar_t *dst, const wchar_t *src);
wchar_t *wcschr(const wchar_t *s, wchar_t c);
wchar_t *wcsrchr(const wchar_t *s, wchar_t c);
int wcscmp(const wchar_t *a, const wchar_t *b);
int wcsicmp(const wchar_t *a, const wchar_t *b);
RT_END

#endif
