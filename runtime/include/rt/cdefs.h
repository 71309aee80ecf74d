/* Common definitions of the runtime's headers. */
#ifndef RT_CDEFS_H
#define RT_CDEFS_H

#ifdef __cplusplus
#define RT_BEGIN extern "C" {
#define RT_END }
#else
#define RT_BEGIN
#define RT_END
#endif

#define RT_NORETURN __attribute__((noreturn))
#define RT_PRINTF(f, a) __attribute__((format(printf, f, a)))

#endif
