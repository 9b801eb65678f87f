#include "platform/core/PortableMath.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::PortableMath {

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPiOver2 = 1.57079632679489655800e+00;
constexpr double kPiOver4 = 7.85398163397448278999e-01;
constexpr double kPiOver6 = 5.23598775598298815659e-01;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in three 33-bit parts: k times each is exact for the k a float argument can reach here.
constexpr double kPiOver2Part1 = 1.57079632673412561417e+00;
constexpr double kPiOver2Part2 = 6.07710050630396597660e-11;
constexpr double kPiOver2Part3 = 2.02226624871116645580e-21;
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLog2e = 1.44269504088896338700e+00;
constexpr double kSqrt3 = 1.73205080756887719318e+00;
constexpr double kSqrtHalf = 7.07106781186547572737e-01;
constexpr double kTan15Degrees = 2.67949192431122695700e-01;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsNaN(double x) {
    return x != x;
}

bool IsInf(double x) {
    return x == kInfinity || x == -kInfinity;
}

// Rounds to float; a result beyond float's range is an infinity, as the C library's would be.
float ToFloat(double x) {
    constexpr double kOverflow = 0x1.ffffffp127;  // FLT_MAX plus half its ulp
    if (x >= kOverflow) return std::numeric_limits<float>::infinity();
    if (x <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// Taylor series on |r| <= pi/4; the first left-out terms are below 1e-19.
double SinKernel(double r) {
    double z = r * r;
    double p = -1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0);
    p = 1.0 / 6227020800.0 + z * p;
    p = -1.0 / 39916800.0 + z * p;
    p = 1.0 / 362880.0 + z * p;
    p = -1.0 / 5040.0 + z * p;
    p = 1.0 / 120.0 + z * p;
    p = -1.0 / 6.0 + z * p;
    return r + r * z * p;
}

double CosKernel(double r) {
    double z = r * r;
    double p = -1.0 / 6402373705728000.0 * z + 1.0 / 20922789888000.0;
    p = -1.0 / 87178291200.0 + z * p;
    p = 1.0 / 479001600.0 + z * p;
    p = -1.0 / 3628800.0 + z * p;
    p = 1.0 / 40320.0 + z * p;
    p = -1.0 / 720.0 + z * p;
    p = 1.0 / 24.0 + z * p;
    p = -0.5 + z * p;
    return 1.0 + z * p;
}

// x = quadrant * pi/2 + r with |r| <= pi/4 (a little more for huge x, where float has no fraction).
double Reduce(double x, std::int64_t* quadrant) {
    double k = x * kTwoOverPi;
    k = static_cast<double>(static_cast<std::int64_t>(k < 0 ? k - 0.5 : k + 0.5));
    *quadrant = static_cast<std::int64_t>(k);
    return ((x - k * kPiOver2Part1) - k * kPiOver2Part2) - k * kPiOver2Part3;
}

// Sine and cosine of a finite x.
void SinCosDouble(double x, double* sine, double* cosine) {
    std::int64_t quadrant = 0;
    double r = Reduce(x, &quadrant);
    double s = SinKernel(r);
    double c = CosKernel(r);
    switch (quadrant & 3) {
        case 0:
            *sine = s, *cosine = c;
            break;
        case 1:
            *sine = c, *cosine = -s;
            break;
        case 2:
            *sine = -s, *cosine = -c;
            break;
        default:
            *sine = -c, *cosine = s;
            break;
    }
}

// The sine (or with `cosine` the cosine) of a finite x: what SinCosDouble gives, from the one kernel
// the quadrant needs.
double SinOrCosDouble(double x, bool cosine) {
    std::int64_t quadrant = 0;
    double r = Reduce(x, &quadrant);
    // cos x = sin(x + pi/2): one quadrant further on.
    switch ((quadrant + (cosine ? 1 : 0)) & 3) {
        case 0:
            return SinKernel(r);
        case 1:
            return CosKernel(r);
        case 2:
            return -SinKernel(r);
        default:
            return -CosKernel(r);
    }
}

// Reduce needs the quadrant inside int64. Floats beyond 2^62 (no game angle comes near) are first
// taken modulo a double's 2 pi, exactly; that is a nearby argument, not the float's own.
double Reducible(double x) {
    return x > 0x1p62 || x < -0x1p62 ? std::fmod(x, 2 * kPi) : x;
}

double AtanDouble(double x) {
    double a = x < 0 ? -x : x;
    bool inverted = a > 1;
    if (inverted) a = 1 / a;
    double base = 0;
    if (a > kTan15Degrees) {
        // atan(a) = pi/6 + atan((a sqrt3 - 1) / (a + sqrt3)), which leaves |t| <= tan 15 degrees.
        a = (a * kSqrt3 - 1) / (a + kSqrt3);
        base = kPiOver6;
    }
    // atan t = t (1 - z/3 + z^2/5 - ...), z = t^2, to z^13.
    double z = a * a;
    double p = 0;
    for (int n = 13; n >= 1; --n)
        p = (n % 2 ? -1.0 : 1.0) / (2 * n + 1) + z * p;
    double result = base + (a + a * z * p);
    if (inverted) result = kPiOver2 - result;
    return x < 0 ? -result : result;
}

double Atan2Double(double y, double x) {
    if (IsNaN(x) || IsNaN(y)) return x + y;
    if (y == 0) return std::signbit(x) ? std::copysign(kPi, y) : y;
    if (x == 0) return y > 0 ? kPiOver2 : -kPiOver2;
    if (IsInf(x)) {
        if (IsInf(y)) return std::copysign(x > 0 ? kPiOver4 : 3 * kPiOver4, y);
        return x > 0 ? std::copysign(0.0, y) : std::copysign(kPi, y);
    }
    if (IsInf(y)) return std::copysign(kPiOver2, y);
    double t = AtanDouble(std::fabs(y / x));
    return std::copysign(x > 0 ? t : kPi - t, y);
}

double ExpDouble(double x) {
    if (IsNaN(x)) return x;
    if (x > 710) return kInfinity;
    if (x < -746) return 0;
    double k = x * kLog2e;
    k = static_cast<double>(static_cast<std::int64_t>(k < 0 ? k - 0.5 : k + 0.5));
    double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= ln2 / 2
    // e^r = 1 + r + r^2/2! + ... to r^13/13!.
    double factorial = 6227020800.0;
    double p = 1 / factorial;
    for (int n = 13; n >= 1; --n) {
        factorial /= n;
        p = 1 / factorial + r * p;
    }
    return std::ldexp(p, static_cast<int>(k));
}

double LogDouble(double x) {
    if (IsNaN(x)) return x;
    if (x < 0) return kNaN;
    if (x == 0) return -kInfinity;
    if (IsInf(x)) return x;
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < kSqrtHalf) {
        m *= 2;
        --e;
    }
    // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172.
    double f = m - 1;
    double s = f / (2 + f);
    double z = s * s;
    double p = 1.0 / 25;  // 1 + z/3 + z^2/5 + ... to z^12/25
    for (int n = 23; n >= 1; n -= 2)
        p = 1.0 / n + z * p;
    double series = 2 * s * p;
    return e * kLn2Hi + (series + e * kLn2Lo);
}

bool IsInteger(double y) {
    return std::floor(y) == y;
}

// Only floats below 2^24 can be odd.
bool IsOddInteger(double y) {
    return IsInteger(y) && std::fabs(y) < 0x1p24 && static_cast<std::int64_t>(y) % 2 != 0;
}

// As the C library's powf treats the edges (ISO C Annex F).
double PowDouble(double x, double y) {
    if (y == 0 || x == 1) return 1;
    if (IsNaN(x) || IsNaN(y)) return x + y;
    if (x == 0) {
        if (y < 0) return IsOddInteger(y) ? std::copysign(kInfinity, x) : kInfinity;
        return IsOddInteger(y) ? x : 0;
    }
    if (IsInf(y)) {
        double a = std::fabs(x);
        if (a == 1) return 1;
        return (a < 1) == (y < 0) ? kInfinity : 0;
    }
    if (IsInf(x)) {
        double magnitude = y < 0 ? 0 : kInfinity;
        return x < 0 && IsOddInteger(y) ? -magnitude : magnitude;
    }
    if (x < 0) {
        if (!IsInteger(y)) return kNaN;
        double magnitude = ExpDouble(y * LogDouble(-x));
        return IsOddInteger(y) ? -magnitude : magnitude;
    }
    return ExpDouble(y * LogDouble(x));
}

}  // namespace

float Sin(float x) {
    if (IsNaN(x) || IsInf(x)) return static_cast<float>(kNaN);
    if (x == 0) return x;  // keeps the sign of zero
    return static_cast<float>(SinOrCosDouble(Reducible(x), false));
}

float Cos(float x) {
    if (IsNaN(x) || IsInf(x)) return static_cast<float>(kNaN);
    if (x == 0) return 1;  // what the kernel gives for either zero, often asked of by Euler angles
    return static_cast<float>(SinOrCosDouble(Reducible(x), true));
}

void SinCos(float x, float* sine, float* cosine) {
    if (IsNaN(x) || IsInf(x)) {
        *sine = *cosine = static_cast<float>(kNaN);
        return;
    }
    double s = 0, c = 0;
    SinCosDouble(Reducible(x), &s, &c);
    *sine = x == 0 ? x : static_cast<float>(s);  // keeps the sign of zero, as Sin does
    *cosine = static_cast<float>(c);
}

float Tan(float x) {
    if (IsNaN(x) || IsInf(x)) return static_cast<float>(kNaN);
    if (x == 0) return x;
    double s = 0, c = 0;
    SinCosDouble(Reducible(x), &s, &c);
    return ToFloat(s / c);
}

float Asin(float x) {
    if (x > 1 || x < -1) return static_cast<float>(kNaN);
    double d = x;
    return static_cast<float>(Atan2Double(d, std::sqrt((1 - d) * (1 + d))));
}

float Acos(float x) {
    if (x > 1 || x < -1) return static_cast<float>(kNaN);
    double d = x;
    return static_cast<float>(Atan2Double(std::sqrt((1 - d) * (1 + d)), d));
}

float Atan(float x) {
    if (x == 0) return x;
    return static_cast<float>(AtanDouble(x));
}

float Atan2(float y, float x) {
    return static_cast<float>(Atan2Double(y, x));
}

float Exp(float x) {
    return ToFloat(ExpDouble(x));
}

float Log(float x) {
    return static_cast<float>(LogDouble(x));
}

float Pow(float x, float y) {
    return ToFloat(PowDouble(x, y));
}

}  // namespace engine::PortableMath
