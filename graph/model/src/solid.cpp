// Solids: creation, the effective pattern, fill and frame, the drawing
// objects kept between 161 and 162, and the solid's own attributes.
#include <gp_model.h>
#include <gp_render.h>

#include <cstring>

namespace {

// The cast relies on the object header being the first part of the solid record. CopyOnto counts
// on the same layout when it skips the header's size.
LPGPSOLID Solid(LPGPOBJECT rec) { return reinterpret_cast<LPGPSOLID>(rec); }
HGLOBAL Self(LPGPOBJECT rec) { return GPHandle(rec->hEgo); }
GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
// Widens through LONG so that a negative value keeps its sign: -1 becomes 0xFFFFFFFF, not 0xFFFF.
GPVALUE Signed(short x) { return Number(static_cast<DWORD>(static_cast<LONG>(x))); }

// Marks "no colour". The high byte keeps it apart from every RGB value, so black (0) and white
// stay usable as real colours.
constexpr DWORD kClear = 0xFF000000;
constexpr DWORD kWhite = 0x00FFFFFF;

WORD InitDefaults(LPGPOBJECT rec) {
  LPGPSOLID solid = Solid(rec);
  // The mode fields set below share one scale: 1 is none, 2 the fixed value, 3 a value cycled by
  // curve index and 4 a value from a worksheet column. A column of -1 means none is chosen yet.
  rec->wFlags = GPF_DIRTY;
  rec->crColor = kWhite;
  rec->wHandles = 0xFFFB;
  solid->pattern = 1;
  solid->frameColour = 0;
  solid->frameWidth = 5;
  solid->patternMode = 3;
  solid->fillMode = 2;
  solid->frameMode = 3;
  solid->patternColumn = solid->fillColumn = solid->frameColumn = -1;
  return 0;
}

// A copy starts without drawing objects.
void RestoreFields(LPGPOBJECT copy) {
  // The handles are cleared without being deleted, because in a fresh copy they still belong to
  // the original. Keeping them would make both solids delete the same objects.
  LPGPSOLID solid = Solid(copy);
  solid->pen = HPEN();
  solid->fillBrush = HBRUSH();
  solid->backBrush = HBRUSH();
  solid->framePen = HPEN();
  solid->stockObjects = 0;
}

// --- Effective values -------------------------------------------------------

WORD Row(const GPSolidRecord FAR* solid, short column) {
  // The curve index chooses the row, so successive curves can take their values from different
  // cells of one column.
  return GPWorksheetCycleRow(solid->worksheet, WORD(column), solid->curveIndex);
}

DWORD EffectiveColour(const GPSolidRecord FAR* solid, short mode, DWORD fixed, short column,
                      DWORD fallback) {
  // Mode 4 has two ways to miss. Without a worksheet the fixed colour is used; with a worksheet
  // whose cell yields no colour, the fallback is.
  switch (mode) {
    case 1:
      return kClear;
    case 3:
      return GPStockColorStep(fixed, short(solid->curveIndex));
    case 4:
      if (solid->worksheet) {
        DWORD colour = 0;
        return GPCOLORINWORKSHEET(solid->worksheet, WORD(column), Row(solid, column), &colour)
                   ? colour
                   : fallback;
      }
      return fixed;
    default:
      return fixed;
  }
}

void Recompute(LPGPSOLID solid) {
  // Cleared first because only the worksheet mode supplies a density; the other modes leave it at
  // 0.
  solid->effectiveDensity = 0;
  switch (solid->patternMode) {
    case 1:
      solid->effectivePattern = 1;
      break;
    case 3:
      // Cycles through 1 to 8: pattern 8 at curve 1 gives 8 % 8 + 1 = 1. The inner cast keeps the
      // sum unsigned, so pattern 0 at curve 0 gives 65535 % 8 + 1 = 8 instead of 0.
      solid->effectivePattern = WORD(WORD(WORD(solid->pattern + solid->curveIndex - 1) % 8) + 1);
      break;
    case 4:
      if (solid->worksheet) {
        WORD pattern = 1, density = 0;
        if (!GPPATTERNINWORKSHEET(solid->worksheet, WORD(solid->patternColumn),
                                  Row(solid, solid->patternColumn), &pattern, &density)) {
          // Whatever the failed lookup left in the two variables is replaced by pattern 1 without
          // density.
          pattern = 1;
          density = 0;
        }
        solid->effectivePattern = pattern;
        solid->effectiveDensity = density;
        break;
      }
      solid->effectivePattern = solid->pattern;
      break;
    default:
      solid->effectivePattern = solid->pattern;
      break;
  }
  // Cells without a colour give a white fill but, in the call after this, a black frame.
  solid->effectiveFill =
      EffectiveColour(solid, solid->fillMode, solid->header.crColor, solid->fillColumn, kWhite);
  solid->effectiveFrame =
      EffectiveColour(solid, solid->frameMode, solid->frameColour, solid->frameColumn, 0);
}

// --- Drawing objects --------------------------------------------------------

void FreeDrawingObjects(LPGPSOLID solid) {
  if (solid->pen) DeleteObject(solid->pen);
  // A stock brush belongs to the system and was not created here, so the flag keeps it from being
  // deleted. The null pens do not need this: CreatePen made them.
  if (solid->fillBrush && !(solid->stockObjects & GPSOLID_STOCKFILL))
    DeleteObject(solid->fillBrush);
  if (solid->backBrush) DeleteObject(solid->backBrush);
  if (solid->framePen) DeleteObject(solid->framePen);
  // Clearing the handles makes a second call harmless and also tells the curve requests in
  // SolidSet that no objects are held.
  RestoreFields(&solid->header);
}

int HatchOf(WORD pattern) {
  // The result for an unhatched pattern has to be negative, since HS_HORIZONTAL is itself 0. The
  // caller therefore tests for 0 or more.
  switch (pattern) {
    case 3: return HS_BDIAGONAL;
    case 4: return HS_FDIAGONAL;
    case 5: return HS_DIAGCROSS;
    case 6: return HS_HORIZONTAL;
    case 7: return HS_VERTICAL;
    case 8: return HS_CROSS;
    default: return -1;
  }
}

void MakeDrawingObjects(LPGPSOLID solid) {
  // Objects of an earlier 161 that no 162 freed go first.
  FreeDrawingObjects(solid);
  DWORD frame = solid->effectiveFrame;
  DWORD fill = solid->effectiveFill;
  solid->pen = frame == kClear ? CreatePen(PS_NULL, 0, 0) : CreatePen(PS_SOLID, solid->frameWidth, frame);
  WORD pattern = solid->effectivePattern;
  int hatch = HatchOf(pattern);
  // Without a hatch, pattern 1 fills with the fill colour and any other pattern, such as 2, fills
  // solidly with the frame colour. Pattern 1 with a clear fill ends in the stock null brush.
  DWORD plain = pattern == 1 ? fill : frame;
  if (hatch >= 0) {
    solid->fillBrush = CreateHatchBrush(hatch, frame);
  } else if (plain == kClear) {
    solid->fillBrush = HBRUSH(GetStockObject(NULL_BRUSH));
    solid->stockObjects |= GPSOLID_STOCKFILL;
  } else {
    solid->fillBrush = CreateSolidBrush(plain);
  }
  // With a clear fill the handle stays null, which anyone using the background brush has to allow
  // for.
  if (fill != kClear) solid->backBrush = CreateSolidBrush(fill);
  // A clear frame is drawn by no one: the colour's high byte is no colour a
  // pen could take, and would come out black.
  solid->framePen = frame == kClear ? CreatePen(PS_NULL, 0, 0) : CreatePen(PS_INSIDEFRAME, 1, frame);
}

// --- Get --------------------------------------------------------------------

BOOL SolidGet(LPGPOBJECT rec, WORD wAttr, LPVOID, GPVALUE FAR* result) {
  // The values returned are the stored settings, not the effective ones that Recompute derives
  // from them.
  LPGPSOLID solid = Solid(rec);
  switch (wAttr) {
    case 0x801: *result = Number(solid->pattern); return TRUE;
    case 0x803: *result = Number(rec->crColor); return TRUE;
    case 0x805: *result = Number(solid->frameColour); return TRUE;
    case 0x806: *result = Number(solid->solidFlags); return TRUE;
    case 0x807: *result = Number(WORD(solid->patternMode)); return TRUE;
    case 0x808: *result = Number(WORD(solid->fillMode)); return TRUE;
    case 0x809: *result = Number(WORD(solid->frameMode)); return TRUE;
    // Columns come back as 16 bits, so an unset column reads as 0xFFFF, while the frame width
    // below is sign-extended.
    case 0x80A: *result = Number(WORD(solid->patternColumn)); return TRUE;
    case 0x80B: *result = Number(WORD(solid->fillColumn)); return TRUE;
    case 0x80C: *result = Number(WORD(solid->frameColumn)); return TRUE;
    case 0x80D: *result = Number(solid->worksheet); return TRUE;
    case 0x80E: *result = Signed(solid->frameWidth); return TRUE;
    default: return FALSE;
  }
}

// --- Set --------------------------------------------------------------------

short Mode(GPVALUE value) { return GPInRange(LONG(value), 1, 4) ? short(value) : 2; }

bool UsesColumn(const GPSolidRecord FAR* solid, short column) {
  // A column counts only while its mode is 4. With fillColumn 3 and fillMode 2, a change in column
  // 3 does not concern the fill.
  return (solid->patternMode == 4 && column == solid->patternColumn) ||
         (solid->fillMode == 4 && column == solid->fillColumn) ||
         (solid->frameMode == 4 && column == solid->frameColumn);
}

// The record over another solid, which keeps its header (the generic
// header copy follows) and its own drawing objects.
GPVALUE CopyOnto(LPGPOBJECT rec, WORD target) {
  if (!target) return 0;
  // Runs before the bytes are copied, so whatever validation updates in this record goes over to
  // the target too.
  GPSETOBJECTATTRIBUTEDIRECT(Self(rec), SOA_VALIDATE, 0);
  // Returning 0 here is no failure: SolidSet then passes the request on, and the generic header
  // copy still takes place.
  if (target == rec->hEgo || GPGETOBJECTTYPE(GPHandle(target)) != GPOT_SOLID) return 0;
  GPObjectLock other(target);
  if (!other) return GPERR_NOMEMORY;
  LPGPSOLID to = other.as<GPSolidRecord>();
  // The memcpy overwrites the target's handles, so they are saved first and put back after.
  // Otherwise the target would lose its own objects and later delete those of this solid.
  GPSolidRecord kept = *to;
  std::memcpy(reinterpret_cast<BYTE FAR*>(to) + sizeof(GPObjectHeader),
              reinterpret_cast<const BYTE FAR*>(rec) + sizeof(GPObjectHeader),
              sizeof(GPSolidRecord) - sizeof(GPObjectHeader));
  to->pen = kept.pen;
  to->fillBrush = kept.fillBrush;
  to->backBrush = kept.backBrush;
  to->framePen = kept.framePen;
  to->stockObjects = kept.stockObjects;
  return 0;
}

BOOL SolidSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  // TRUE means the attribute was dealt with here, FALSE leaves it to the generic code.
  LPGPSOLID solid = Solid(rec);
  WORD low = LOWORD(DWORD(value));
  *result = 0;
  switch (wAttr) {
    case 0x801: solid->pattern = low; *request = 0; return TRUE;
    case 0x803: *result = GPSetGenericAttribute(rec, SOA_COLOR, value, request); return TRUE;
    case 0x805: solid->frameColour = DWORD(value); return TRUE;
    case 0x806: {
      // The flag command works on a DWORD but the field is a WORD, hence the detour through a
      // local whose low 16 bits are stored.
      DWORD word = solid->solidFlags;
      *result = Number(WORD(GPApplyFlagCommand(&word, DWORD(value))));
      solid->solidFlags = WORD(word);
      return TRUE;
    }
    case 0x807: solid->patternMode = Mode(value); return TRUE;
    case 0x808: solid->fillMode = Mode(value); return TRUE;
    case 0x809: solid->frameMode = Mode(value); return TRUE;
    case 0x80A: solid->patternColumn = short(low); return TRUE;
    case 0x80B: solid->fillColumn = short(low); return TRUE;
    case 0x80C: solid->frameColumn = short(low); return TRUE;
    case 0x80D: solid->worksheet = low; return TRUE;
    case 0x80E: solid->frameWidth = short(low); return TRUE;
    case SOA_COPYHEADER:
      *result = CopyOnto(rec, low);
      // An error or a zero target ends the request here; otherwise the header copy must still run.
      if (*result || !low) {
        *request = 0;
        return TRUE;
      }
      return FALSE;  // the generic header copy follows
    case SOA_VALIDATE:
      GPValidateSolid(rec);
      *request = 0;
      return TRUE;
    case SOA_MAKEDRAWOBJECTS:
      MakeDrawingObjects(solid);
      *request = 0;
      return TRUE;
    case SOA_FREEDRAWOBJECTS:
      FreeDrawingObjects(solid);
      *request = 0;
      return TRUE;
    case SOA_COLUMNCHANGED:
      if (UsesColumn(solid, short(low))) {
        // Only an owner is marked, and both 0 and 0xFFFF stand for having none.
        if (rec->hOwner && rec->hOwner != 0xFFFF)
          GPSETOBJECTATTRIBUTEDIRECT(GPHandle(rec->hOwner), SOA_MARK, 0);
      } else {
        *request = 0;
      }
      return TRUE;
    case SOA_RENDER: {
      auto* render = reinterpret_cast<GPRenderRequest FAR*>(value);
      if (render) {
        // The order matters: validation comes before the objects are made from the effective
        // values, and they are freed right after drawing. Objects held from an earlier 161 are
        // gone afterwards as well.
        GPValidateSolid(rec);
        MakeDrawingObjects(solid);
        GPDrawSolidShape(render->context, rec, solid->pen, solid->fillBrush);
        FreeDrawingObjects(solid);
      }
      *request = 0;
      return TRUE;
    }
    case SOA_SETCURVE:
    case SOA_NEXTCURVE:
      *request = 0;
      // A pen means drawing objects are being held. Changing the curve now would leave them in the
      // colours of the previous curve, so the request is refused until they are freed.
      if (solid->pen) {
        *result = GPERR_BUSY;
        return TRUE;
      }
      // A next-curve step of 0 counts as 1: from curve 4, both 0 and 1 lead to curve 5.
      if (wAttr == SOA_SETCURVE)
        solid->curveIndex = low;
      else
        solid->curveIndex = WORD(solid->curveIndex + (low ? low : 1));
      // The effective values depend on the curve index, so they are renewed at once for the next
      // 161.
      Recompute(solid);
      return TRUE;
    case SOA_ADOPTCOLUMNS: {
      auto* map = reinterpret_cast<GPColumnMap FAR*>(value);
      if (map) {
        for (short FAR* column : {&solid->patternColumn, &solid->fillColumn, &solid->frameColumn}) {
          // The import needs the old column number, so it has to come before the line that
          // overwrites the column with its remapped number.
          GPImportColumns(map, solid->worksheet, *column, -1);
          *column = GPRemapColumn(map, solid->worksheet, *column);
        }
      }
      *request = 0;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Deleting a solid between 161 and 162 leaves no drawing object behind.
WORD DeleteParts(LPGPOBJECT rec) {
  FreeDrawingObjects(Solid(rec));
  return 0;
}

constexpr DWORD P = GPDF_PERSISTENT;
// One row per attribute id. P marks the persistent ones, and tableRows in the type entry follows
// the length of this table by itself.
constexpr GPAttributeDescriptor kSolidTable[] = {
    {0x801, 2, P}, {0x802, 14, 0}, {0x803, 8, P}, {0x804, 8, 0}, {0x805, 8, P},
    {0x806, 7, P}, {0x807, 2, P},  {0x808, 2, P}, {0x809, 2, P}, {0x80A, 2, P},
    {0x80B, 2, P}, {0x80C, 2, P},  {0x80D, 14, P}, {0x80E, 2, P},
};

}  // namespace

const GPTypeEntry kGPSolidType = {
    .type = GPOT_SOLID,
    .recordSize = sizeof(GPSolidRecord),
    .reportAllocFailure = TRUE,
    .initDefaults = InitDefaults,
    .restoreFields = RestoreFields,
    .ownGet = SolidGet,
    .ownSet = SolidSet,
    .table = kSolidTable,
    .tableRows = sizeof kSolidTable / sizeof kSolidTable[0],
    .deleteParts = DeleteParts,
    .validate = GPValidateSolid,
};

HGLOBAL GPCreateSolid(HGLOBAL hPage) {
  return GPCreateTypedObject(hPage, GPOT_SOLID, HGLOBAL(), 0);
}

GPVALUE GPGetSolidAttributeDirect(HGLOBAL hSolid, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hSolid, GPOT_SOLID, wAttr, lpArg, SolidGet);
}

GPVALUE GPSetSolidAttributeDirect(HGLOBAL hSolid, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttributeSignExtended(hSolid, GPOT_SOLID, wAttr, value, SolidSet, TRUE);
}
