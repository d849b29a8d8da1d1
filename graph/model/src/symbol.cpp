// Symbols: creation with the label, the effective shape, size, fill and
// edge, the drawing objects kept between 161 and 162, the background colour
// of the thin pen, and the symbol's own attributes.
#include <gp_model.h>
#include <gp_render.h>

#include <cstring>

namespace {

LPGPSYMBOL Symbol(LPGPOBJECT rec) { return reinterpret_cast<LPGPSYMBOL>(rec); }
GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
GPVALUE Signed(short x) { return Number(static_cast<DWORD>(static_cast<LONG>(x))); }

constexpr DWORD kClear = 0xFF000000;
constexpr DWORD kWhite = 0x00FFFFFF;
// These bits record which handles in the symbol are stock objects. The thin pen needs no bit
// because it is always created.
constexpr WORD kStockPen = 0x0001;
constexpr WORD kStockBrush = 0x0002;
// Texts of label ids travel to the label.
constexpr WORD kLabelFirst = 0x500;
// Both ends of the range are included; reads and writes of these ids go to the label without
// touching the symbol's own fields.
constexpr WORD kLabelLast = 0x5FF;
constexpr WORD kTextPlain = 0x500;
constexpr WORD kTextSize = 0x503;
constexpr WORD kTextSelection = 0x506;

WORD InitDefaults(LPGPOBJECT rec) {
  LPGPSYMBOL s = Symbol(rec);
  rec->wShape = 0;
  rec->crColor = 0;
  // Sizes are kept as halves, so this default reads as 150 through 0x701.
  s->halfSize = 75;
  s->shape = 2;
  s->edgeWidth = 5;
  s->sizeMode = 2;
  s->shapeMode = 3;
  s->fillMode = 2;
  s->edgeMode = 2;
  s->sizeColumn = s->shapeColumn = s->fillColumn = s->edgeColumn = -1;
  return 0;
}

// A copy starts without drawing objects and gets its own label.
void RestoreFields(LPGPOBJECT copy) {
  // The original's label handle is cleared along with the drawing objects. Were it kept, deleting
  // the copy would delete the original's label. CreateSymbol gives the copy one of its own.
  LPGPSYMBOL s = Symbol(copy);
  s->pen = HPEN();
  s->thinPen = HPEN();
  s->brush = HBRUSH();
  s->stockObjects = 0;
  s->label = 0;
}

GPVALUE LabelSet(const GPSymbolRecord FAR* s, WORD id, GPVALUE value) {
  // A symbol may live without a label, so a missing one yields 0, the same as success, and callers
  // need no check.
  return s->label ? GPSETOBJECTATTRIBUTEDIRECT(GPHandle(s->label), id, value) : 0;
}

// The label's whole text replaced by text.
void SetLabelText(const GPSymbolRecord FAR* s, LPCSTR text) {
  // The selection from 0 to 0x7FFF has to be made first, because the text set next takes the place
  // of what is selected.
  LabelSet(s, kTextSelection, MAKELONG(0, 0x7FFF));
  LabelSet(s, kTextPlain, reinterpret_cast<GPVALUE>(text));
}

// --- Effective values -------------------------------------------------------

WORD Row(const GPSymbolRecord FAR* s, short column) {
  return GPWorksheetCycleRow(s->worksheet, WORD(column), s->curveIndex);
}

// The next alphanumeric character after the previous one; codes of 256 or
// more start again at 33.
WORD NextCharacter(WORD previous) {
  WORD c = previous;
  // The limit of 512 steps exceeds one full round of the codes 33 to 255, so the loop ends even if
  // nothing matches. From 57 ('9') it skips the punctuation to 65 ('A'); from 255 it restarts at
  // 33 and stops at 48 ('0').
  for (int steps = 0; steps < 0x200; ++steps) {
    c = WORD(c + 1);
    if (c >= 256) c = 33;
    if (IsCharAlphaNumeric(char(BYTE(c)))) return c;
  }
  return c;
}

void RecomputeShape(LPGPSYMBOL s) {
  WORD shape = s->shape;
  // A text symbol keeps its text under cycling: it has no character to
  // step on from.
  short mode = s->shapeMode;
  // Modes that cannot work here are turned into 2 before the switch, so that the default branch
  // supplies the fixed shape: shape 1 and text have nothing to cycle, and mode 4 needs a
  // worksheet.
  if (mode == 3 && (shape == 1 || shape == GPSYMBOL_TEXTSHAPE)) mode = 2;
  if (mode == 4 && !s->worksheet) mode = 2;
  switch (mode) {
    case 1:
      s->effectiveShape = 1;
      s->effectiveFlags = 0;
      return;
    case 3:
      if (shape >= 2 && shape <= 7) {
        // Shapes 2 to 7 form a ring counted from the base shape: shape 7 at curve 1 gives 6 % 6 +
        // 2 = 2.
        s->effectiveShape = WORD(WORD(WORD(shape + s->curveIndex - 2) % 6) + 2);
      } else {
        // A character steps on from the last effective shape, not from the curve index. Each
        // recomputation therefore moves one character further, even if the curve stayed the same.
        s->effectiveShape = NextCharacter(s->effectiveShape);
        char text[2] = {char(BYTE(s->effectiveShape)), 0};
        // The label has to show the same character as the effective shape, so its text is replaced
        // along with it.
        SetLabelText(s, text);
      }
      s->effectiveFlags = s->symbolFlags;
      return;
    case 4: {
      WORD cellShape = 0;
      DWORD bits = 0;
      char text[40];
      // A cell can give three results: a shape with its own flags, plain text that goes into the
      // label, or nothing, which ends as shape 1 like mode 1.
      if (GPSymbolInWorksheetEx(s->worksheet, WORD(s->shapeColumn), Row(s, s->shapeColumn),
                                &cellShape, &bits, text, sizeof text)) {
        s->effectiveShape = cellShape;
        s->effectiveFlags = bits;
        return;
      }
      if (text[0]) {
        SetLabelText(s, text);
        s->effectiveShape = GPSYMBOL_TEXTSHAPE;
      } else {
        s->effectiveShape = 1;
      }
      s->effectiveFlags = 0;
      return;
    }
    default:
      s->effectiveShape = shape;
      s->effectiveFlags = s->symbolFlags;
      return;
  }
}

DWORD ColourByMode(const GPSymbolRecord FAR* s, short mode, DWORD fixed, DWORD cycledFrom,
                   short column, DWORD fallback) {
  // The colour to cycle from is separate from the fixed one, so an edge can have its own fixed
  // colour and still step in line with the fill. A cell without a colour gives the fallback, a
  // missing worksheet the fixed colour.
  switch (mode) {
    case 1:
      return kClear;
    case 3:
      return GPStockColorStep(cycledFrom, short(s->curveIndex));
    case 4:
      if (s->worksheet) {
        DWORD colour = 0;
        return GPCOLORINWORKSHEET(s->worksheet, WORD(column), Row(s, column), &colour) ? colour
                                                                                      : fallback;
      }
      return fixed;
    default:
      return fixed;
  }
}

void Recompute(LPGPSYMBOL s) {
  RecomputeShape(s);
  // Every other case, including mode 4 without a worksheet, takes the fixed half size.
  if (s->sizeMode == 4 && s->worksheet) {
    short size = 0;
    // When the cell gives no size, effectiveSize is left as it was, so the size of the previous
    // computation stays in force.
    if (GPSizeInWorksheet(s->worksheet, WORD(s->sizeColumn), Row(s, s->sizeColumn), &size))
      s->effectiveSize = WORD(size);
  } else {
    s->effectiveSize = s->halfSize;
  }
  DWORD fill = s->header.crColor;
  s->effectiveFill = ColourByMode(s, s->fillMode, fill, fill, s->fillColumn, kWhite);
  // The edge cycles from the fill colour.
  s->effectiveEdge = ColourByMode(s, s->edgeMode, s->edgeColour, fill, s->edgeColumn, 0);
}

// --- Drawing objects --------------------------------------------------------

void FreeDrawingObjects(LPGPSYMBOL s) {
  // Stock objects are skipped because the system owns them.
  if (s->pen && !(s->stockObjects & kStockPen)) DeleteObject(s->pen);
  if (s->brush && !(s->stockObjects & kStockBrush)) DeleteObject(s->brush);
  if (s->thinPen) DeleteObject(s->thinPen);
  // The fields are cleared here and not through RestoreFields, which would also drop the label
  // handle while the label still exists. A null pen also reopens the symbol to curve changes.
  s->pen = HPEN();
  s->thinPen = HPEN();
  s->brush = HBRUSH();
  s->stockObjects = 0;
}

void MakeDrawingObjects(LPGPSYMBOL s) {
  // Objects of an earlier 161 that no 162 freed go first.
  FreeDrawingObjects(s);
  bool solidFill = (s->effectiveFlags & GPSYMBOL_SOLIDFILL) != 0;
  // Both the flag and a real colour are needed for a filled symbol. Otherwise the null brush
  // leaves the inside open.
  if (solidFill && s->effectiveFill != kClear) {
    s->brush = CreateSolidBrush(s->effectiveFill);
  } else {
    s->brush = HBRUSH(GetStockObject(NULL_BRUSH));
    s->stockObjects |= kStockBrush;
  }
  if (s->effectiveEdge != kClear) {
    s->pen = CreatePen(PS_SOLID, s->edgeWidth, s->effectiveEdge);
    // The label takes the edge colour so that text and character symbols match the outline. With a
    // clear edge its colour is left alone.
    LabelSet(s, SOA_COLOR, GPVALUE(s->effectiveEdge));
  } else {
    s->pen = HPEN(GetStockObject(NULL_PEN));
    s->stockObjects |= kStockPen;
  }
  // A thin line in the edge colour would vanish on a solid fill of the same colour, so the
  // background is used there: black fill and black edge on a white page give a white thin pen.
  COLORREF thin = s->effectiveFill == s->effectiveEdge && solidFill ? _GPGetGraphColor(&s->header)
                                                                    : s->effectiveEdge;
  // Width 0 gives a pen one pixel wide at any scale.
  s->thinPen = CreatePen(PS_SOLID, 0, thin);
}

// --- Get --------------------------------------------------------------------

BOOL SymbolGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPSYMBOL s = Symbol(rec);
  // Checked before the switch so that the whole range goes to the label; without a label the
  // answer is 0.
  if (wAttr >= kLabelFirst && wAttr <= kLabelLast) {
    *result = s->label ? GPGETOBJECTATTRIBUTEDIRECT(GPHandle(s->label), wAttr, lpArg) : 0;
    return TRUE;
  }
  switch (wAttr) {
    case 0x701: *result = Number(DWORD(s->halfSize) * 2); return TRUE;
    case 0x702: *result = Number(s->shape); return TRUE;
    case 0x703: *result = Number(WORD(s->sizeMode)); return TRUE;
    case 0x704: *result = Number(WORD(s->shapeMode)); return TRUE;
    case 0x705: *result = Number(WORD(s->sizeColumn)); return TRUE;
    case 0x706: *result = Number(WORD(s->shapeColumn)); return TRUE;
    case 0x707: *result = Number(s->symbolFlags); return TRUE;
    case 0x708: *result = Number(s->edgeColour); return TRUE;
    case 0x709: *result = Signed(s->edgeWidth); return TRUE;
    case 0x70A: *result = Number(rec->crColor); return TRUE;
    // Reads the label's text, the same as asking for id 0x500.
    case 0x70B:
      *result = s->label ? GPGETOBJECTATTRIBUTEDIRECT(GPHandle(s->label), kTextPlain, lpArg) : 0;
      return TRUE;
    case 0x70D: *result = Number(WORD(s->fillMode)); return TRUE;
    case 0x70E: *result = Number(WORD(s->edgeMode)); return TRUE;
    case 0x70F: *result = Number(WORD(s->fillColumn)); return TRUE;
    case 0x710: *result = Number(WORD(s->edgeColumn)); return TRUE;
    case 0x711: *result = Number(s->worksheet); return TRUE;
    // Gives the size in force after modes and worksheet are applied, whereas 0x701 gives the
    // stored setting. SymbolSet has no case for this id.
    case 0x7A0: *result = Number(DWORD(s->effectiveSize) * 2); return TRUE;
    default: return FALSE;
  }
}

// --- Set --------------------------------------------------------------------

short Mode(GPVALUE value) { return GPInRange(LONG(value), 1, 4) ? short(value) : 2; }

bool UsesColumn(const GPSymbolRecord FAR* s, short column) {
  // A column matters only to the properties in mode 4, so a number left over from another mode
  // does not count.
  return (s->shapeMode == 4 && column == s->shapeColumn) ||
         (s->sizeMode == 4 && column == s->sizeColumn) ||
         (s->fillMode == 4 && column == s->fillColumn) ||
         (s->edgeMode == 4 && column == s->edgeColumn);
}

BOOL SymbolSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  LPGPSYMBOL s = Symbol(rec);
  WORD low = LOWORD(DWORD(value));
  *result = 0;
  if (wAttr >= kLabelFirst && wAttr <= kLabelLast) {
    *result = LabelSet(s, wAttr, value);
    return TRUE;
  }
  switch (wAttr) {
    case 0x701:
      // Halving drops an odd unit: 151 is stored as 75 and reads back as 150. The label is given
      // the doubled value, so it agrees with what the symbol reports.
      s->halfSize = WORD(low / 2);
      LabelSet(s, kTextSize, GPVALUE(DWORD(s->halfSize) * 2));
      return TRUE;
    case 0x702: s->shape = low; return TRUE;
    case 0x703: s->sizeMode = Mode(value); return TRUE;
    case 0x704: s->shapeMode = Mode(value); return TRUE;
    case 0x705: s->sizeColumn = short(low); return TRUE;
    case 0x706: s->shapeColumn = short(low); return TRUE;
    // Here the flags are a full DWORD, so the command can work on the field itself.
    case 0x707: *result = Number(GPApplyFlagCommand(&s->symbolFlags, DWORD(value))); return TRUE;
    case 0x708: s->edgeColour = DWORD(value); return TRUE;
    // Widths outside 0 to 1000 are replaced by the default 5, not clamped: 2000 gives 5.
    case 0x709: s->edgeWidth = GPInRange(LONG(value), 0, 1000) ? short(low) : 5; return TRUE;
    case 0x70A: *result = GPSetGenericAttribute(rec, SOA_COLOR, value, request); return TRUE;
    case 0x70B:
      // Setting a text also makes the symbol a text symbol, even when there is no label to hold
      // it. RecomputeShape then keeps that text under cycling.
      s->shape = GPSYMBOL_TEXTSHAPE;
      LabelSet(s, kTextPlain, value);
      return TRUE;
    case 0x70D: s->fillMode = Mode(value); return TRUE;
    case 0x70E: s->edgeMode = Mode(value); return TRUE;
    case 0x70F: s->fillColumn = short(low); return TRUE;
    case 0x710: s->edgeColumn = short(low); return TRUE;
    case 0x711: s->worksheet = low; return TRUE;
    case SOA_VALIDATE:
      GPValidateSymbol(rec);
      *request = 0;
      return TRUE;
    case SOA_MAKEDRAWOBJECTS: MakeDrawingObjects(s); return TRUE;
    case SOA_FREEDRAWOBJECTS: FreeDrawingObjects(s); return TRUE;
    case SOA_COLUMNCHANGED:
      // The owner is marked only if a mode really reads the column, and 0 or 0xFFFF means there is
      // no owner to mark.
      if (UsesColumn(s, short(low)) && rec->hOwner && rec->hOwner != 0xFFFF)
        GPSETOBJECTATTRIBUTEDIRECT(GPHandle(rec->hOwner), SOA_MARK, 0);
      return TRUE;
    case SOA_SETCURVE:
    case SOA_NEXTCURVE:
      // While a pen is held the drawing objects belong to the current curve, so a change is
      // refused until they are freed.
      if (s->pen) {
        *result = GPERR_BUSY;
        return TRUE;
      }
      // SETCURVE jumps to a given index and NEXTCURVE adds to it, with 0 taken as a step of 1.
      if (wAttr == SOA_SETCURVE)
        s->curveIndex = low;
      else
        s->curveIndex = WORD(s->curveIndex + (low ? low : 1));
      Recompute(s);
      return TRUE;
    // Accepted with result 0 and without effect on the symbol.
    case SOA_ADDCHILD:
      return TRUE;
    case SOA_ADOPTCOLUMNS: {
      auto* map = reinterpret_cast<GPColumnMap FAR*>(value);
      if (map) {
        for (short FAR* column : {&s->shapeColumn, &s->sizeColumn, &s->fillColumn, &s->edgeColumn}) {
          // Import first, with the old number; the next line replaces it by the remapped one.
          GPImportColumns(map, s->worksheet, *column, -1);
          *column = GPRemapColumn(map, s->worksheet, *column);
        }
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// --- Creation and deletion ----------------------------------------------------

HGLOBAL CreateSymbol(HGLOBAL hPage, HGLOBAL hTemplate);

// The label goes first; when it cannot be deleted the symbol stays as it is.
WORD DeleteParts(LPGPOBJECT rec) {
  LPGPSYMBOL s = Symbol(rec);
  if (s->label) {
    WORD failed = GPDELETEOBJECTDIRECT(GPHandle(s->label));
    // Nothing has been freed at this point, which is what GPDEL_UNTOUCHED in the type entry
    // states.
    if (failed) return failed;
    // Cleared at once, so that no later use reaches the deleted label.
    s->label = 0;
  }
  FreeDrawingObjects(s);
  return 0;
}

constexpr DWORD P = GPDF_PERSISTENT;
constexpr GPAttributeDescriptor kSymbolTable[] = {
    {0x701, 3, P}, {0x702, 2, P}, {0x703, 2, P}, {0x704, 2, P}, {0x705, 2, P}, {0x706, 2, P},
    {0x707, 7, P}, {0x708, 8, P}, {0x709, 3, P}, {0x70A, 8, 0}, {0x70B, 9, 0}, {0x70C, 9, 0},
    {0x70D, 2, P}, {0x70E, 2, P}, {0x70F, 2, P}, {0x710, 2, P}, {0x711, 14, P},
};

}  // namespace

// Symbols supply their own create function because a label has to be made along with the record.
const GPTypeEntry kGPSymbolType = {
    .type = GPOT_SYMBOL,
    .recordSize = sizeof(GPSymbolRecord),
    .create = CreateSymbol,
    .reportAllocFailure = TRUE,
    .initDefaults = InitDefaults,
    .restoreFields = RestoreFields,
    .ownGet = SymbolGet,
    .ownSet = SymbolSet,
    .table = kSymbolTable,
    .tableRows = sizeof kSymbolTable / sizeof kSymbolTable[0],
    .deleteParts = DeleteParts,
    .onPartFailure = GPDEL_UNTOUCHED,
    .validate = GPValidateSymbol,
    .neverInvalidates = TRUE,
};

namespace {

// The record by the shared protocol, then its label, a copy of the
// template's label for a copy. A symbol whose label cannot be made lives
// without one.
HGLOBAL CreateSymbol(HGLOBAL hPage, HGLOBAL hTemplate) {
  // The record comes first, since the label needs its handle as owner. Only a failure here makes
  // the creation fail.
  HGLOBAL h = GPCreateRecord(&kGPSymbolType, hPage, hTemplate);
  if (!h) return h;
  WORD templateLabel = 0;
  if (hTemplate) {
    // The new record's label was cleared by RestoreFields, so the handle to copy from is read from
    // the template. It stays 0 without a template, and the label then starts from the defaults.
    GPObjectLock templ(hTemplate);
    if (templ) templateLabel = templ.as<GPSymbolRecord>()->label;
  }
  HGLOBAL label = GPCreateTypedObject(hPage, GPOT_TEXT, GPHandle(templateLabel), 0);
  if (label) {
    {
      // The record is locked only to store the handle and is released before the label is told its
      // owner.
      GPObjectLock rec(h);
      if (rec) rec.as<GPSymbolRecord>()->label = GPWord(label);
    }
    GPSETOBJECTATTRIBUTEDIRECT(label, SOA_OWNER, GPVALUE(GPWord(h)));
  }
  return h;
}

// Bounds the walk up the owners in _GPGetGraphColor. Counting the starting object, at most 17 are
// looked at, so a ring of owners cannot hang it.
constexpr int kOwnerSteps = 16;

// The page's colour, white when the page cannot be read.
COLORREF PageColour(WORD page) {
  // The type is checked first, so a handle of 0 or of another object gives white.
  if (GPGETOBJECTTYPE(GPHandle(page)) != GPOT_PAGE) return kWhite;
  return COLORREF(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(page), SOA_COLOR, nullptr));
}

}  // namespace

// Plots, symbols and solids answer for their owner; a graph gives its own
// colour or its page's. Objects standing on a page (no owner, a page or a
// bag above them) take the page's colour, and so does an owner chain that
// does not end.
COLORREF _GPGetGraphColor(LPGPOBJECT rec) {
  if (!rec) return 0;
  // The four values the walk needs are copied out of each record, so only one owner has to be
  // locked at a time and none stays locked between steps.
  WORD type = rec->type;
  WORD page = rec->hPage;
  COLORREF colour = rec->crColor;
  WORD owner = rec->hOwner;
  for (int step = 0; step <= kOwnerSteps; ++step) {
    switch (type) {
      case GPOT_GRAPH:
        // A clear graph shows what lies behind it, hence the page's colour in that case.
        return colour != kClear ? colour : PageColour(page);
      case GPOT_PAGE:
      case GPOT_BAG:
        return PageColour(page);
      case GPOT_PLOT:
      case GPOT_SYMBOL:
      case GPOT_SOLID: {
        if (!owner || owner == 0xFFFF) return PageColour(page);
        GPObjectLock next(owner);
        // An owner that cannot be locked or has no known object type ends the walk with the colour
        // of the page last seen.
        if (!next || !GPIsObjectType(next->type)) return PageColour(page);
        type = next->type;
        page = next->hPage;
        colour = next->crColor;
        owner = next->hOwner;
        // Leaves only the switch; the loop goes on with the owner just read.
        break;
      }
      default:
        // Other object types are not expected as a start or as an owner. They are reported on
        // screen and give 0, which is black.
        MessageBox(HWND(), "Case not handled", "_GPGetGraphColor", MB_OK);
        return 0;
    }
  }
  return PageColour(page);
}

HGLOBAL GPCreateSymbol(HGLOBAL hPage) {
  return GPCreateTypedObject(hPage, GPOT_SYMBOL, HGLOBAL(), 0);
}

GPVALUE GPGetSymbolAttributeDirect(HGLOBAL hSymbol, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hSymbol, GPOT_SYMBOL, wAttr, lpArg, SymbolGet);
}

// SymbolSet is handed over as the handler for the symbol's own attributes, as SymbolGet is for
// reading. The object type goes along with it.
GPVALUE GPSetSymbolAttributeDirect(HGLOBAL hSymbol, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttributeSignExtended(hSymbol, GPOT_SYMBOL, wAttr, value, SymbolSet, FALSE);
}
