/*
 * Splits a host time into local calendar fields and shifts them into two words.
 */
#include "kernel/dos_time.h"

namespace w16::dos {

void PackDosTime(time_t t, WORD* date, WORD* time) {
  struct tm tm {};
  // A failed conversion leaves year 1900, which the lower clamp turns into 1 January 1980.
  if (!localtime_r(&t, &tm)) tm = {};
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    *date = (1 << 5) | 1;  // 1 January 1980
    *time = 0;
    return;
  }
  if (year > 2107) {
    *date = WORD((127 << 9) | (12 << 5) | 31);
    *time = WORD((23 << 11) | (59 << 5) | 29);
    return;
  }
  *date = WORD(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = WORD((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

}  // namespace w16::dos
