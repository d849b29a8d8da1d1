// DOS packed dates and times.
#ifndef W16_KERNEL_DOS_TIME_H
#define W16_KERNEL_DOS_TIME_H

#include <w16/types.h>

#include <ctime>

namespace w16::dos {

// The local date ((year - 1980) << 9 | month << 5 | day) and time
// (hour << 11 | minute << 5 | second / 2) of a host time, held to the years
// DOS can write (1980 to 2107).
void PackDosTime(time_t t, WORD* date, WORD* time);

}  // namespace w16::dos

#endif  // W16_KERNEL_DOS_TIME_H
