// The one measurement set "Manual", the measurement work state, lookup and
// row bookkeeping, the choice of mouse handler and the unit texts.
#include "measurement.h"

#include "analysis.h"
#include "calibration.h"
#include "errors.h"
#include "image_record.h"
#include "settings.h"
#include "state.h"
#include "task_modes.h"
#include "worksheet_glue.h"

#include <cstring>

namespace {

// Title and unit ids run in step with the position in kTable, not with the type: type 10 stands at
// index 7 and so has title 22579 and unit 22603. Reordering the table therefore means reordering
// the strings.
constexpr short kTitleIds = 22572;
constexpr short kUnitIds = 22596;

// The kinds are compared by size in InstallMeasurementHandler, where the largest one selected
// decides, so their numeric order matters.
struct Row {
  short type, kind, values;
  MeasurementRoutine routine;
  short column1;  // 1-based, as the dialogs show it
  short checkId, columnId;
};

// Each default column follows the previous entry's last one: type 20 starts at column 22 with four
// values, so type 21 starts at 26. Changing a value count means shifting every column after it, or
// entries overwrite each other.
constexpr Row kTable[MEASUREMENT_ENTRIES] = {
    {0, 1, 1, &TallyRoutine, 1, 101, 201},
    {1, 1, 2, &PositionRoutine, 2, 102, 202},
    {2, 2, 1, &SlopeRoutine, 4, 103, 203},
    {3, 4, 1, &AngleRoutine, 5, 104, 204},
    {4, 8, 1, &DistanceRoutine, 6, 105, 205},
    {5, 1, 1, &IntensityRoutine, 7, 106, 206},
    {6, 8, 1, &LineIntensityRoutine, 8, 107, 207},
    {10, 16, 1, &EmptyMeasurementRoutine, 9, 109, 209},
    {11, 16, 1, &EmptyMeasurementRoutine, 10, 110, 210},
    {13, 16, 1, &EmptyMeasurementRoutine, 11, 111, 211},
    {14, 16, 1, &EmptyMeasurementRoutine, 12, 112, 212},
    {15, 16, 1, &EmptyMeasurementRoutine, 13, 113, 213},
    {9, 16, 1, &EmptyMeasurementRoutine, 14, 129, 130},
    {12, 16, 1, &EmptyMeasurementRoutine, 15, 108, 208},
    {16, 16, 2, &EmptyMeasurementRoutine, 16, 114, 214},
    {17, 16, 2, &EmptyMeasurementRoutine, 18, 115, 215},
    {18, 16, 1, &EmptyMeasurementRoutine, 20, 116, 216},
    {19, 16, 1, &EmptyMeasurementRoutine, 21, 117, 217},
    {20, 16, 4, &EmptyMeasurementRoutine, 22, 118, 218},
    {21, 16, 1, &EmptyMeasurementRoutine, 26, 119, 219},
    {22, 16, 1, &EmptyMeasurementRoutine, 27, 120, 220},
    {23, 16, 4, &EmptyMeasurementRoutine, 28, 121, 221},
    {8, 16, 1, &EmptyMeasurementRoutine, 32, 138, 139},
    {7, 16, 1, &EmptyMeasurementRoutine, 33, 136, 137},
};

MeasurementSet MakeManualSet() {
  MeasurementSet s{};
  std::strcpy(s.name, "Manual");
  s.count = MEASUREMENT_ENTRIES;
  s.orientation = 1;
  s.darkerObjects = 1;
  s.manualThreshold = 0;
  s.thresholdLevel = 128;
  s.rangePercent = 50;
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    const Row& r = kTable[i];
    MeasurementEntry& e = s.entries[i];
    e.type = r.type;
    e.inputKind = r.kind;
    e.routine = r.routine;
    e.selected = r.type == 1 ? 1 : 0;  // only X,Y at first
    e.titleId = short(kTitleIds + i);
    e.unitId = short(kUnitIds + i);
    // Stored from 0, as the worksheet calls take it; the assignment text adds the 1 back.
    e.column = short(r.column1 - 1);
    e.valueCount = r.values;
    e.checkId = r.checkId;
    e.columnId = r.columnId;
  }
  return s;
}

// Everything starts at zero except writeValues, without which WriteMeasurementValues would only
// remember the values.
MeasurementWorkState MakeWorkState() {
  MeasurementWorkState w{};
  w.writeValues = 1;
  return w;
}

}  // namespace

extern "C" {

namespace {
MeasurementSet g_manualSet = MakeManualSet();
}
MeasurementSet FAR* const ManualMeasurementSet = &g_manualSet;
// Null until a set is made current; the lookup, row and output functions test for that and do
// nothing.
MeasurementSet FAR* CurrentMeasurementSet;
MeasurementWorkState MeasurementWork = MakeWorkState();
// Both names are references into MeasurementWork, so a change through either is seen by the other.
short& MeasurementSubMode = MeasurementWork.subMode;
short& MeasurementPointCount = MeasurementWork.pointCount;

// Gives the position in entries, which is what WriteMeasurementValues expects, or -1. Type and
// position differ: type 9 is found at 12.
short FindMeasurementEntry(short nType) {
  const MeasurementSet* s = CurrentMeasurementSet;
  if (!s) return -1;
  for (short i = 0; i < s->count && i < MEASUREMENT_ENTRIES; ++i)
    if (s->entries[i].type == nType) return i;
  return -1;
}

// Returns the row held before the advance, so a caller can reserve rows and write from the result.
// A 0 can mean row 0 or that no set is current.
WORD AdvanceMeasurementRow(WORD nRows) {
  MeasurementSet* s = CurrentMeasurementSet;
  if (!s) return 0;
  const WORD old = s->currentRow;
  // Past the last row the next write fails and says so; wrapping to row 0
  // would overwrite the first measurements.
  const DWORD next = DWORD(old) + nRows;
  s->currentRow = next > 0xFFFF ? WORD(0xFFFF) : WORD(next);
  return old;
}

// The range is of types, both ends included, not of positions in the table.
BOOL AnyMeasurementSelected(const MeasurementSet FAR* s, short nFirstType, short nLastType) {
  if (!s) return FALSE;
  for (short i = 0; i < s->count && i < MEASUREMENT_ENTRIES; ++i) {
    const MeasurementEntry& e = s->entries[i];
    if (e.selected && e.type >= nFirstType && e.type <= nLastType) return TRUE;
  }
  return FALSE;
}

void InstallMeasurementHandler(MeasurementSet FAR* s) {
  if (!s) return;
  // Entering a measurement mode is what makes the set the current one; the
  // worksheet's titles follow it now rather than at the image's next
  // activation (a set-up applied outside the modes titles nothing).
  if (s == CurrentMeasurementSet) SetMeasurementColumnTitles(ActiveImageWindow);
  // Points collected under the previous mode must not count towards the next measurement.
  MeasurementWork.pointCount = 0;
  switch (GetTaskMode()) {
    case TASK_OBJECTMARKING:
      MeasurementWork.subMode = MEASURE_SUBMODE_OBJECTMARKING;
      SetMouseHandler(&PointMouseHandler);
      return;
    case TASK_MANUALMEASURE: {
      // One mouse handler serves all selected entries, so the largest kind wins: slope (2)
      // together with distance (8) gives 8. Entries that are not selected have no say.
      short highest = 0;
      for (short i = 0; i < s->count && i < MEASUREMENT_ENTRIES; ++i)
        if (s->entries[i].selected && s->entries[i].inputKind > highest)
          highest = s->entries[i].inputKind;
      MouseHandler handler = nullptr;
      switch (highest) {
        // Nothing selected still installs the point handler; only the message depends on the
        // novice setting.
        case 0:
          if (GetWordSetting(SettingNoviceWarnings)) SHOW_ERROR(IDS_NOMEASURES, HWND(), 0);
          handler = &PointMouseHandler;
          break;
        case MEASURE_POINT:
          handler = &PointMouseHandler;
          break;
        case MEASURE_TWOPOINTS:
          handler = &TwoPointHandler;
          break;
        case MEASURE_THREEPOINTS:
          handler = &ThreePointHandler;
          break;
        case MEASURE_TRACE:
          handler = &OpenTraceHandler;
          break;
        case MEASURE_OBJECT:
          handler = &ClosedOutlineHandler;
          break;
        // An unknown kind leaves the mouse handler as it was and clears highestKind, so no kind
        // from an earlier selection lingers.
        default:
          ShowCalibrationInternalError(IDS_UNEXPECTED);
          s->highestKind = 0;
          MeasurementWork.pointCount = 0;
          return;
      }
      s->highestKind = highest;
      SetMouseHandler(handler);
      return;
    }
    // Only the sub-mode changes here; the mouse handler and highestKind keep their values.
    case 3:
      MeasurementWork.subMode = MEASURE_SUBMODE_AUTOMATIC;
      return;
  }
}

void ResetTally(void) { MeasurementWork.tally = 0; }

// Types without a unit are listed and give an empty text, as does a type outside 0 to 23. The rest
// fall to the length unit, so a new type needs its own case unless it is a length.
void CalibrationUnitText(const CalibrationData FAR* c, short nType, LPSTR lpszText) {
  const char* unit = "";
  switch (nType) {
    case 5:
    case 6:
    case 9:
      unit = c->intensityUnit;
      break;
    case 11:
      unit = c->areaUnit;
      break;
    case 0: case 2: case 3: case 7: case 8: case 12: case 14: case 15: case 19: case 22:
      break;
    default:
      if (nType >= 0 && nType < 24) unit = c->lengthUnit;
  }
  // The 40 includes the terminating zero: the caller's buffer must hold 40 characters, and a
  // longer unit is cut to 39.
  lstrcpyn(lpszText, unit, 40);
}

// The two failures differ: a bad type returns the buffer with an empty text, a record that cannot
// be locked returns null. The buffer is emptied first in both cases.
LPSTR MeasurementUnitText(HWND hwnd, short nType, LPSTR lpszText) {
  lpszText[0] = '\0';
  if (nType < 0 || nType >= 24) {
    ShowCalibrationInternalError(IDS_UNEXPECTED);
    return lpszText;
  }
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    return nullptr;
  }
  // The unit is copied out while the record is locked, since the calibration lies inside it and
  // must not be read after the unlock.
  CalibrationUnitText(&p->calibration, nType, lpszText);
  UnlockImageRecord(hwnd);
  return lpszText;
}

}  // extern "C"
