// Summary statistics from running sums: the sample standard deviation, the
// standard error of the mean, the half-width of a 95 % or 99 % confidence
// interval of the mean, and a Student-t quantile from a normal quantile.
// Every value, counts included, is an 80-bit real; an undefined result is the
// missing value, the real whose ten bytes are all 0xFF.
#ifndef GPSTAT_H
#define GPSTAT_H

#include <cstdint>

extern "C" {

// The t quantile for n - 1 degrees of freedom that corresponds to the normal
// quantile z, by a five-term series in 1/(n - 1). Called only with n > 1.
long double StatTQuantile(long double z, long double n);
// The sample standard deviation of n numbers with the sum of squares and the
// mean given; 0 for n not above 1.
long double StatStdDev(long double sumSquares, long double mean, long double n);
// The standard error of the mean; 0 for n not above 1.
long double StatStdErr(long double s, long double n);
// The half-width of the confidence interval of the mean at level 95 or 99;
// the missing value for another level or for n not above 1.
long double StatConfidence(std::uint16_t level, long double s, long double n);

}  // extern "C"

#endif  // GPSTAT_H
