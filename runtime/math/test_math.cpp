// Math library: strtod bit-exact, the functions against known values, the
// exceptions they raise, and the default matherr seen from a child process.
#include "check.h"
#include <errno.h>
#include <float.h>
#include <rt/math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static uint64_t bits_of(double x)
{
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

// The test's own matherr records each exception and handles it silently.
static int last_type;
static const char *last_name;
static int handled = 1;

extern "C" int matherr(MathException *e)
{
    last_type = e->type;
    last_name = e->name;
    return handled;
}

struct StrtodCase {
    const char *text;
    uint64_t want;
    int used;   // characters consumed; -1: all
};

static const StrtodCase strtod_cases[] = {
    {"0.3", 0x3fd3333333333333ull, -1},
    {"0.7", 0x3fe6666666666666ull, -1},
    {"1e23", 0x44b52d02c7e14af6ull, -1},
    {"2.2250738585072014e-308", 0x0010000000000000ull, -1},
    {"2.2250738585072011e-308", 0x000fffffffffffffull, -1},
    {"  -1.250e2", 0xc05f400000000000ull, -1},
    {"0.05", 0x3fa999999999999aull, -1},
    {"1e300", 0x7e37e43c8800759cull, -1},
    {"4.9406564584124654e-324", 0x0000000000000001ull, -1},
    {"2.4703282292062327e-324", 0x0000000000000000ull, -1},
    {"2.4703282292062328e-324", 0x0000000000000001ull, -1},
    {"1e-320", 0x00000000000007e8ull, -1},
    {"1.7976931348623157e308", 0x7fefffffffffffffull, -1},
    {"1.7976931348623158e308", 0x7fefffffffffffffull, -1},
    {"1.7976931348623159e308", 0x7ff0000000000000ull, -1},
    {"8.98846567431158e307", 0x7fe0000000000000ull, -1},
    {"123456789012345678901234567890", 0x45f8ee90ff6c373eull, -1},
    {"9007199254740993", 0x4340000000000000ull, -1},
    {"9007199254740995", 0x4340000000000002ull, -1},
    {"9007199254740993.0000000001", 0x4340000000000001ull, -1},
    {"0.1", 0x3fb999999999999aull, -1},
    {"3.14159", 0x400921f9f01b866eull, -1},
    {"1e-5", 0x3ee4f8b588e368f1ull, -1},
    {"123.456e-2", 0x3ff3c0c1fc8f3238ull, -1},
    {"7.038531e-26", 0x3ab5c87fb0000000ull, -1},
    {"9.5e-4", 0x3f4f212d77318fc5ull, -1},
    {"\t+.5", 0x3fe0000000000000ull, -1},
    {"5.", 0x4014000000000000ull, -1},
    {"-0", 0x8000000000000000ull, -1},
    {"0000000000000000000000012", 0x4028000000000000ull, -1},
    {"1e400", 0x7ff0000000000000ull, -1},
    {"1e-400", 0x0000000000000000ull, -1},
    {"1e99999999999", 0x7ff0000000000000ull, -1},
    {"17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709633028641669288791094655554785194040263065748867150582068190890200070838367627385484581771153176447573027006985557136695962284291481986083493647529271907416844436551070434271155969950809304288017790417449779199999999999999999999999999999999999999999999999999999999999999999999999e-71",
     0x7fefffffffffffffull, -1},
    {"1e", 0x3ff0000000000000ull, 1},
    {"1e+x", 0x3ff0000000000000ull, 1},
    {"2.5xyz", 0x4004000000000000ull, 3},
    {"x", 0, 0},
    {"  +", 0, 0},
    {".e5", 0, 0},
    {"", 0, 0},
};

static void test_strtod(void)
{
    for (const StrtodCase &c : strtod_cases) {
        test_case(c.text);
        char *end = nullptr;
        double v = strtod(c.text, &end);
        CHECK_EQ(bits_of(v), c.want);
        CHECK_EQ(end - c.text, c.used < 0 ? (long)strlen(c.text) : c.used);
    }
    // Nonzero digits past the ones kept still decide a tie.
    test_case("long tie");
    static char text[1000];
    strcpy(text, "9007199254740993");
    size_t n = strlen(text);
    memset(text + n, '0', 850);
    strcpy(text + n + 850, "1e-851");
    CHECK_EQ(bits_of(strtod(text, nullptr)), 0x4340000000000001ull);
    text[n + 850] = '0';
    CHECK_EQ(bits_of(strtod(text, nullptr)), 0x4340000000000000ull);
}

enum Check { EXACT, ULP1, EXCEPTION };

struct FuncCase {
    const char *name;
    double (*fn)(double, double);
    double a, b;
    Check check;
    uint64_t want;   // bits, or for EXCEPTION the exception type
    double retval;   // for EXCEPTION: the value returned
};

static double f_pow(double a, double b) { return pow(a, b); }
static double f_exp(double a, double) { return exp(a); }
static double f_log(double a, double) { return log(a); }
static double f_sqrt(double a, double) { return sqrt(a); }
static double f_sin(double a, double) { return sin(a); }
static double f_cos(double a, double) { return cos(a); }
static double f_atan(double a, double) { return atan(a); }
static double f_atan2(double a, double b) { return atan2(a, b); }
static double f_fmod(double a, double b) { return fmod(a, b); }
static double f_ldexp(double a, double b) { return ldexp(a, (int)b); }
static double f_floor(double a, double) { return floor(a); }
static double f_ceil(double a, double) { return ceil(a); }
static double f_fabs(double a, double) { return fabs(a); }

static const FuncCase func_cases[] = {
    {"pow(2,10)", f_pow, 2, 10, EXACT, 0x4090000000000000ull, 0},
    {"pow(4,0.5)", f_pow, 4, 0.5, EXACT, 0x4000000000000000ull, 0},
    {"pow(2,-1)", f_pow, 2, -1, EXACT, 0x3fe0000000000000ull, 0},
    {"pow(0,0)", f_pow, 0, 0, EXACT, 0x3ff0000000000000ull, 0},
    {"pow(0,0.5)", f_pow, 0, 0.5, EXACT, 0, 0},
    {"pow(-2,3)", f_pow, -2, 3, EXACT, 0xc020000000000000ull, 0},
    {"pow(-2,2)", f_pow, -2, 2, EXACT, 0x4010000000000000ull, 0},
    {"pow(10,22)", f_pow, 10, 22, EXACT, 0x4480f0cf064dd592ull, 0},
    {"pow(10,-5)", f_pow, 10, -5, EXACT, 0x3ee4f8b588e368f1ull, 0},
    {"pow(3,33)", f_pow, 3, 33, EXACT, 0x4333bfefa65abb83ull, 0},
    {"pow(2,-1074)", f_pow, 2, -1074, EXACT, 0x0000000000000001ull, 0},
    {"pow(2,1023)", f_pow, 2, 1023, EXACT, 0x7fe0000000000000ull, 0},
    {"pow(2,0.5)", f_pow, 2, 0.5, ULP1, 0x3ff6a09e667f3bcdull, 0},
    {"pow(1.1,100)", f_pow, 1.1, 100, ULP1, 0x40caea4e6126bb95ull, 0},
    {"pow(1,1e300)", f_pow, 1, 1e300, EXACT, 0x3ff0000000000000ull, 0},
    {"pow(2,2^32+1)", f_pow, 2, 4294967297.0, EXACT, 0x7ff0000000000000ull, 0},
    {"pow(0.5,2^32)", f_pow, 0.5, 4294967296.0, EXACT, 0, 0},
    {"pow(-1,2^32+1)", f_pow, -1, 4294967297.0, EXACT, 0xbff0000000000000ull, 0},
    {"pow(0,-1)", f_pow, 0, -1, EXCEPTION, DOMAIN, 0},
    {"pow(-8,1/3)", f_pow, -8, 1.0 / 3, EXCEPTION, DOMAIN, 0},
    {"exp(0)", f_exp, 0, 0, EXACT, 0x3ff0000000000000ull, 0},
    {"exp(1)", f_exp, 1, 0, ULP1, 0x4005bf0a8b145769ull, 0},
    {"exp(-1)", f_exp, -1, 0, ULP1, 0x3fd78b56362cef38ull, 0},
    {"exp(100)", f_exp, 100, 0, ULP1, 0x48f3494a9b171bf5ull, 0},
    {"exp(700)", f_exp, 700, 0, ULP1, 0x7f0d945df4f8ec8eull, 0},
    {"exp(709.78)", f_exp, 709.78, 0, ULP1, 0x7fefe9ce5c4c52b4ull, 0},
    {"exp(-501)", f_exp, -501, 0, ULP1, 0x12c2811652e75f7dull, 0},
    {"exp(-740)", f_exp, -740, 0, EXACT, 0x0000000000000055ull, 0},
    {"exp(1e-310)", f_exp, 1e-310, 0, EXACT, 0x3ff0000000000000ull, 0},
    {"exp(710)", f_exp, 710, 0, EXCEPTION, OVERFLOW, DBL_MAX},
    {"exp(-746)", f_exp, -746, 0, EXCEPTION, UNDERFLOW, 0},
    {"log(1)", f_log, 1, 0, EXACT, 0, 0},
    {"log(2)", f_log, 2, 0, ULP1, 0x3fe62e42fefa39efull, 0},
    {"log(10)", f_log, 10, 0, ULP1, 0x40026bb1bbb55516ull, 0},
    {"log(0)", f_log, 0, 0, EXCEPTION, SING, -DBL_MAX},
    {"log(-1)", f_log, -1, 0, EXCEPTION, DOMAIN, -DBL_MAX},
    {"sqrt(4)", f_sqrt, 4, 0, EXACT, 0x4000000000000000ull, 0},
    {"sqrt(2)", f_sqrt, 2, 0, EXACT, 0x3ff6a09e667f3bcdull, 0},
    {"sqrt(0)", f_sqrt, 0, 0, EXACT, 0, 0},
    {"sqrt(-4)", f_sqrt, -4, 0, EXCEPTION, DOMAIN, 0},
    {"sin(0)", f_sin, 0, 0, EXACT, 0, 0},
    {"sin(1)", f_sin, 1, 0, ULP1, 0x3feaed548f090ceeull, 0},
    {"sin(pi)", f_sin, 3.141592653589793, 0, ULP1, 0x3ca1a62633145c07ull, 0},
    {"sin(pi/2)", f_sin, 1.5707963267948966, 0, EXACT, 0x3ff0000000000000ull, 0},
    {"sin(1e6)", f_sin, 1e6, 0, ULP1, 0xbfd6664b2568d867ull, 0},
    {"sin(1e8)", f_sin, 1e8, 0, ULP1, 0x3fedcffca623a20bull, 0},
    {"cos(1e8)", f_cos, 1e8, 0, ULP1, 0xbfd741b388a8c029ull, 0},
    {"cos(0)", f_cos, 0, 0, EXACT, 0x3ff0000000000000ull, 0},
    {"cos(1)", f_cos, 1, 0, ULP1, 0x3fe14a280fb5068cull, 0},
    {"cos(pi)", f_cos, 3.141592653589793, 0, EXACT, 0xbff0000000000000ull, 0},
    {"sin(4e8)", f_sin, 4e8, 0, EXCEPTION, TLOSS, 0},
    {"cos(3.14159e8)", f_cos, 3.14159e8, 0, EXCEPTION, TLOSS, 0},
    {"atan(1)", f_atan, 1, 0, ULP1, 0x3fe921fb54442d18ull, 0},
    {"atan2(1,-1)", f_atan2, 1, -1, ULP1, 0x4002d97c7f3321d2ull, 0},
    {"atan2(1,0)", f_atan2, 1, 0, ULP1, 0x3ff921fb54442d18ull, 0},
    {"atan2(-1,0)", f_atan2, -1, 0, ULP1, 0xbff921fb54442d18ull, 0},
    {"atan2(0,0)", f_atan2, 0, 0, EXCEPTION, DOMAIN, 0},
    {"fmod(7,3)", f_fmod, 7, 3, EXACT, 0x3ff0000000000000ull, 0},
    {"fmod(-7,3)", f_fmod, -7, 3, EXACT, 0xbff0000000000000ull, 0},
    {"fmod(5.5,1.25)", f_fmod, 5.5, 1.25, EXACT, 0x3fe0000000000000ull, 0},
    {"fmod(1e300,3)", f_fmod, 1e300, 3, EXACT, 0, 0},
    {"fmod(-1e22,7.5)", f_fmod, -1e22, 7.5, EXACT, 0xc004000000000000ull, 0},
    {"ldexp(1,1023)", f_ldexp, 1, 1023, EXACT, 0x7fe0000000000000ull, 0},
    {"ldexp(1,-1074)", f_ldexp, 1, -1074, EXACT, 0x0000000000000001ull, 0},
    {"ldexp(3,-1075)", f_ldexp, 3, -1075, EXACT, 0x0000000000000002ull, 0},
    {"floor(-3.5)", f_floor, -3.5, 0, EXACT, 0xc010000000000000ull, 0},
    {"floor(3.5)", f_floor, 3.5, 0, EXACT, 0x4008000000000000ull, 0},
    {"floor(-0.5)", f_floor, -0.5, 0, EXACT, 0xbff0000000000000ull, 0},
    {"floor(1e300)", f_floor, 1e300, 0, EXACT, 0x7e37e43c8800759cull, 0},
    {"ceil(3.2)", f_ceil, 3.2, 0, EXACT, 0x4010000000000000ull, 0},
    {"ceil(-3.2)", f_ceil, -3.2, 0, EXACT, 0xc008000000000000ull, 0},
    {"fabs(-2)", f_fabs, -2, 0, EXACT, 0x4000000000000000ull, 0},
};

static void test_functions(void)
{
    for (const FuncCase &c : func_cases) {
        test_case(c.name);
        last_type = 0;
        double r = c.fn(c.a, c.b);
        if (c.check == EXCEPTION) {
            CHECK_EQ(last_type, (long long)c.want);
            CHECK_EQ(bits_of(r), bits_of(c.retval));
            continue;
        }
        CHECK_EQ(last_type, 0);
        uint64_t got = bits_of(r);
        if (c.check == EXACT) {
            CHECK_EQ(got, c.want);
        } else {
            uint64_t d = got > c.want ? got - c.want : c.want - got;
            if (!CHECK(d <= 1))
                CHECK_EQ(got, c.want);
        }
    }
}

static void test_errno_and_split(void)
{
    test_case("fmod(5,0)");
    errno = 0;
    CHECK_EQ(bits_of(fmod(5, 0)), 0);
    CHECK_EQ(errno, EDOM);
    test_case("ldexp underflow");
    errno = 0;
    CHECK_EQ(bits_of(ldexp(1, -1080)), 0);
    CHECK_EQ(errno, ERANGE);
    test_case("unhandled exception sets errno");
    handled = 0;
    errno = 0;
    exp(800);
    CHECK_EQ(errno, ERANGE);
    errno = 0;
    log(-2);
    CHECK_EQ(errno, EDOM);
    CHECK_STR(last_name, "log");
    handled = 1;

    test_case("frexp");
    struct { double x; uint64_t m; int e; } fr[] = {
        {8, 0x3fe0000000000000ull, 4},
        {-3, 0xbfe8000000000000ull, 2},
        {0, 0, 0},
        {4.9406564584124654e-324, 0x3fe0000000000000ull, -1073},
    };
    for (auto &c : fr) {
        int e = 99;
        CHECK_EQ(bits_of(frexp(c.x, &e)), c.m);
        CHECK_EQ(e, c.e);
    }
    test_case("modf");
    double ip;
    CHECK_EQ(bits_of(modf(3.25, &ip)), bits_of(0.25));
    CHECK_EQ(bits_of(ip), bits_of(3.0));
    CHECK_EQ(bits_of(modf(-3.25, &ip)), bits_of(-0.25));
    CHECK_EQ(bits_of(ip), bits_of(-3.0));
    CHECK_EQ(bits_of(modf(0.5, &ip)), bits_of(0.5));
    CHECK_EQ(bits_of(ip), 0);
}

// The default matherr, in a child that does not define its own.
static void test_default_matherr(void)
{
    struct {
        const char *args;
        unsigned long status;
        const char *out;
        const char *err;
    } cases[] = {
        {"sqrt -4", 0, "4000000000000000 -4\n", "DOMAIN error in math function sqrt\r\n"},
        // abort: "ABORT" on standard error and exit code -1.
        {"log 0", 0xFFFFFFFFul, "", "domain error in log\r\nABORT\r\n"},
        {"pow -8 0.3333333333333333", 0xFFFFFFFFul, "", "domain error in pow\r\nABORT\r\n"},
        {"exp 501", 0, "6d1bab58cf1dfbe2 0\n", ""},
        {"exp 1000", 0, "7fefffffffffffff -5\n", "OVERFLOW error in math function exp\r\n"},
        {"sin 4e8", 0, "0000000000000000 -5\n", "TLOSS error in math function sin\r\n"},
    };
    for (auto &c : cases) {
        test_case(c.args);
        ChildResult r;
        CHECK(run_child(test_command("mathprobe", c.args), nullptr, nullptr, 0, &r));
        CHECK_EQ(r.exit_code, c.status);
        CHECK_STR(r.out ? r.out : "", c.out);
        CHECK_STR(r.err ? r.err : "", c.err);
        child_result_free(&r);
    }
}

int main()
{
    test_strtod();
    test_functions();
    test_errno_and_split();
    test_default_matherr();
    return check_summary();
}
