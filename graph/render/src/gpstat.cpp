#include "gpstat.h"

#include <cmath>
#include <cstring>

namespace {

// The normal quantiles are the nearest doubles, widened: the values the
// statistics have always been computed with.
const long double kZ95 = static_cast<long double>(1.96);
const long double kZ99 = static_cast<long double>(2.576);

long double Missing() {
  unsigned char bytes[sizeof(long double)] = {};
  std::memset(bytes, 0xFF, 10);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

extern "C" {

long double StatTQuantile(long double z, long double n) {
  // The expansion of Student's t in powers of 1/nu, to the fifth term. The
  // grouping below is the one the system's bands were computed with; keep it
  // so the last bits stay the same.
  const long double nu = n - 1;
  const long double z2 = z * z;
  const long double z3 = z2 * z;
  const long double z5 = z3 * z2;
  const long double z7 = z5 * z2;
  const long double z9 = z7 * z2;
  const long double z11 = z9 * z2;
  const long double nu2 = nu * nu;
  const long double nu3 = nu2 * nu;
  const long double nu4 = nu3 * nu;
  const long double nu5 = nu4 * nu;
  const long double g1 = z3 + z;
  const long double g2 = 5 * z5 + 16 * z3 + 3 * z;
  const long double g3 = (z7 - 5 * z) * 3 + 19 * z5 + 17 * z3;
  const long double g4 = 79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z;
  const long double g5 = (z11 - 66 * z5 + 665 * z) * 27 + 339 * z9 + 930 * z7 - 765 * z3;
  return z + g1 / (nu * 4) + g2 / (nu2 * 96) + g3 / (nu3 * 384) + g4 / (nu4 * 92160) +
         g5 / (nu5 * 368640);
}

long double StatStdDev(long double sumSquares, long double mean, long double n) {
  if (!(n > 1)) return 0;
  // Rounding can take the one-pass difference just below zero.
  return std::sqrt(std::fabs(sumSquares - n * mean * mean) / (n - 1));
}

long double StatStdErr(long double s, long double n) {
  if (!(n > 1)) return 0;
  return s / std::sqrt(n);
}

long double StatConfidence(std::uint16_t level, long double s, long double n) {
  long double z;
  if (level == 95)
    z = kZ95;
  else if (level == 99)
    z = kZ99;
  else
    return Missing();
  if (!(n > 1)) return Missing();
  return StatTQuantile(z, n) * s / std::sqrt(n);
}

}  // extern "C"
