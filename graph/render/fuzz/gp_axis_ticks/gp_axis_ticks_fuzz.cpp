// Fills an axis's fields from the input (reals as raw ten bytes, types,
// flags, break fields, intervals, masks, tick-set styles, divisors,
// decimals), a device extent and a small worksheet of cells of any bytes,
// then builds the segments, runs both tick iterations with labels under the
// protocol and maps input values. Every loop ends within its bounds,
// coordinates stay within +-32767 and labels are terminated within their
// 64 bytes.
#include <gp_render.h>
#include <tabrin.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "test_types.h"

namespace {

#define CHECK(ok) FuzzCheck(ok)

QZREAL RawReal(FuzzInput& in) {
  QZREAL r;
  for (BYTE& b : r.bytes) b = in.byte();
  return r;
}

// Ordinary numbers more often than raw patterns, so that ticks happen.
QZREAL SomeReal(FuzzInput& in) {
  uint8_t mode = in.byte();
  if (mode < 160) return QZRealFromLongDouble((long double)int16_t(in.word()) / (1 + (mode % 7) * 3));
  return RawReal(in);
}

HDW g_hdw;

void Worksheet(FuzzInput& in) {
  static bool started = [] {
    INITDATAWS(HINSTANCE());
    g_hdw = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    return true;
  }();
  (void)started;
  DWCLEARWORKSHEET(g_hdw);
  for (int n = in.byte() % 12; n > 0; --n) {
    DWCell cell;
    if (in.byte() % 2) {
      QZREAL v = SomeReal(in);
      DWBUILDNUMERIC(&cell, &v);
    } else {
      for (BYTE& b : cell.value) b = in.byte();
      cell.value[14] = 0;
      DWBUILDTEXT(&cell, reinterpret_cast<const char*>(cell.value));
    }
    DWPUTN(g_hdw, &cell, in.byte() % 3, in.byte() % 8, 1);
  }
}

void Labels(GPAxisRecord& a, bool major) {
  char text[GP_TICK_LABEL_MAX + 16];
  std::memset(text, 0x55, sizeof text);
  QZREAL v;
  const WORD type = a.scaleType;
  if (type == 5) a.scaleType = 0;
  short more = GPTickLabelStart(&a, 1, major);
  int n = 0;
  while (more && n < 250000) {
    if (!GPTickLabelNext(&a, &v, text, major)) break;
    ++n;
    CHECK(std::memchr(text, 0, GP_TICK_LABEL_MAX) != nullptr);
    for (size_t i = GP_TICK_LABEL_MAX; i < sizeof text; ++i) CHECK(BYTE(text[i]) == 0x55);
    short c = 0;
    short code = GPMapValueToAxis(&a, &v, &c, 0);
    CHECK(c >= -32767 && c <= 32767);
    if (code <= 0) more = GPTickLabelStart(&a, 0, major);
  }
  CHECK(n < 250000);
  a.scaleType = type;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  FuzzInput in(data, size);
  Worksheet(in);
  GPAxisRecord a;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.scaleType = in.byte() % 9;
  a.orientation = in.byte() % 4;
  a.flags = in.dword();
  a.minimum = SomeReal(in);
  a.maximum = SomeReal(in);
  a.majorInterval = SomeReal(in);
  a.autoInterval = SomeReal(in);
  a.tickOrigin = SomeReal(in);
  a.majorIntervalAfterBreak = SomeReal(in);
  a.tickOriginAfterBreak = SomeReal(in);
  a.breakOn = in.byte() % 2;
  a.breakFrom = SomeReal(in);
  a.breakTo = SomeReal(in);
  a.breakPosition = in.word() % 1200;
  a.breakGap = in.word();
  a.minorPerMajor = in.byte() % 12;
  a.logMinorMask = in.word();
  a.probabilityDensity = in.byte() % 5;
  a.majorFromColumn = in.byte() % 4 == 0;
  a.majorColumn = short(in.byte() % 4) - 1;
  a.worksheet = in.byte() % 5 ? g_hdw : in.word();
  a.header.rcExtent = {short(in.word()), short(in.word()), short(in.word()), short(in.word())};
  for (GPTickSet* set : {&a.majorTicks, &a.minorTicks}) {
    set->labelStyle = in.byte() % 9;
    set->labelDivisor = SomeReal(in);
    set->labelDecimals = short(int8_t(in.byte()) % 20);
    set->labelColumn = short(in.byte() % 4) - 1;
    set->labelBits = in.byte() % 4;
    set->work.exponentNotation = in.byte() % 2;
  }
  GPSetLabelFormatter(&a, 1);
  GPSetLabelFormatter(&a, 0);
  if (a.flags & GPAF_AUTOINTERVAL) GPAxisAutoRange(&a, &a.minimum, &a.maximum);
  GPAxisSetupSegments(&a, &a.minimum, &a.maximum);
  Labels(a, true);
  Labels(a, false);
  while (in.more()) {
    QZREAL v = SomeReal(in);
    short c = 0;
    short code = GPMapValueToAxis(&a, &v, &c, short(in.byte() % 3));
    CHECK(code >= -3 && code <= 2);
    CHECK(c >= -32767 && c <= 32767);
    QZREAL out;
    GPScaleForward(&a, &v, &out);
    GPScaleInverse(&a, &v, &out);
  }
  return 0;
}
