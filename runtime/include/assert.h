#include <rt/cdefs.h>
#undef assert
#ifdef NDEBUG
#define assert(e) ((void)0)
#else
RT_BEGIN
RT_NORETURN void assert_failed(const char *expr, const char *file, int line);
RT_END
#define assert(e) ((e) ? (void)0 : assert_failed(#e, __FILE__, __LINE__))
#endif
