// An object's number and axes drawn on the labelling overlays after its
// row has been written.
#include "objects.h"

#include "measurement.h"
#include "overlay.h"
#include "settings.h"

#include <cmath>
#include <cstdio>

namespace {

// A slot from the session file outside 0 to 3 counts as its default.
short Slot(int setting, short fallback) {
  const short n = GetWordSetting(setting);
  return n >= 0 && n <= 3 ? n : fallback;
}

// The axis from the first endpoint entry to the second, unless it is
// missing or has no length.
void DrawAxis(const double (*v)[4], short endpoints, short first, short second, short slot) {
  const short e = FindMeasurementEntry(endpoints);
  const short a = FindMeasurementEntry(first), b = FindMeasurementEntry(second);
  if (e < 0 || a < 0 || b < 0) return;
  const double* p = v[e];
  if (std::isnan(p[0]) || (p[0] == p[2] && p[1] == p[3])) return;
  DrawOverlayLine(slot, short(v[a][2]), short(v[a][3]), short(v[b][2]), short(v[b][3]));
}

}  // namespace

extern "C" void DrawObjectLabels(const double (*values)[4], short nObject) {
  if (GetWordSetting(SettingDrawObjNumbers)) {
    const short cm = FindMeasurementEntry(16);
    if (cm >= 0) {
      char text[16];
      std::snprintf(text, sizeof text, "%d", nObject);
      DrawOverlayText(Slot(SettingLabelingOverlay, 2), short(values[cm][2]), short(values[cm][3]),
                      text);
    }
  }
  if (GetWordSetting(SettingDrawMajMinAxes)) {
    const short slot = Slot(SettingMajMinLabelOverlay, 3);
    DrawAxis(values, 20, 18, 19, slot);
    DrawAxis(values, 23, 21, 22, slot);
  }
}
