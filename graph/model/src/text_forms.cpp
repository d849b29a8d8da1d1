// The text forms of attributes: an attribute read as text with its unit,
// special word or name, and a text parsed back into the attribute, by
// handle and on the page's current object of a type.
#include <gp_model.h>
#include <lorva.h>
#include <qz_box.h>
#include <qz_diag.h>
#include <qz_real.h>

#include <cstring>

namespace {

// The limit for Conv::Plain in both directions: a Get ends its text at this index, and a Set
// copies at most this many characters into a buffer one byte larger for the terminator.
constexpr int kPlainChars = 255;

enum class Conv : BYTE {
  Window,    // the caller's unit (lengths)
  Fixed,     // the row's own unit
  Rows,      // 0-based rows shown 1-based, -1 "end"
  Real,      // a real through a buffer, no unit
  Plain,     // a text
  Scale409,  // a real for linear and probit scales only
  Scale42F,  // minor frequency by scale type
};

// How one attribute id is converted. Not every conv reads every field: Fixed takes unit, special
// and word, Window replaces unit with the caller's, Rows reads just word, and the remaining
// conversions ignore all three.
struct Row {
  WORD id;
  Conv conv;
  WORD unit = 0;
  short special = 0;
  UINT word = 0;
};

// Passed as the word that stands for a row's special value: 0 in row 0x436 for this one, -1 in the
// Rows entries for kEnd.
constexpr UINT kAuto = 100;
constexpr UINT kEnd = 101;

const Row kPageRows[] = {
    {0x101, Conv::Window}, {0x102, Conv::Window}, {0x103, Conv::Window},
    {0x104, Conv::Window}, {0x105, Conv::Window}, {0x106, Conv::Window},
};
const Row kGraphRows[] = {
    {0x204, Conv::Fixed, 4}, {0x205, Conv::Fixed, 4}, {0x206, Conv::Fixed, 5},
};
// In the Conv::Rows entries the 6 and the -1 are informative: GetWith and SetWith pass those two
// numbers as literals, so changing them here alone has no effect.
const Row kPlotRows[] = {
    {0x315, Conv::Rows, 6, -1, kEnd}, {0x316, Conv::Rows, 6, -1, kEnd},
    {0x335, Conv::Rows, 6, -1, kEnd}, {0x336, Conv::Rows, 6, -1, kEnd},
    {0x317, Conv::Fixed, 6},          {0x324, Conv::Window},
    {0x325, Conv::Window},            {0x33F, Conv::Window},
    {0x701, Conv::Window},            {0x80E, Conv::Window},
    {0x328, Conv::Plain},             {0x334, Conv::Fixed, 4},
    {0x338, Conv::Fixed, 5},          {0x339, Conv::Fixed, 5},
    {0xA05, Conv::Real},              {0xA06, Conv::Real},
};
// Two rows depend on the axis's scale type as well as on the id: 0x409 and 0x42F read attribute
// 0x401 of the same axis before they convert.
const Row kAxisRows[] = {
    {0x406, Conv::Real},     {0x407, Conv::Real},     {0x408, Conv::Real},
    {0x434, Conv::Real},     {0x435, Conv::Real},     {0x438, Conv::Real},
    {0x439, Conv::Real},     {0x409, Conv::Scale409}, {0x414, Conv::Window},
    {0x415, Conv::Window},   {0x42E, Conv::Window},   {0x43B, Conv::Window},
    {0x43C, Conv::Window},   {0x601, Conv::Window},   {0x418, Conv::Fixed, 5},
    {0x419, Conv::Fixed, 5}, {0x425, Conv::Fixed, 0}, {0x426, Conv::Fixed, 0},
    {0x429, Conv::Plain},    {0x42A, Conv::Plain},    {0x42F, Conv::Scale42F},
    {0x436, Conv::Fixed, 5, 0, kAuto},
};
// For objects without a form of their own. An id such as 0x601 or 0x701 also stands in the axis or
// plot table, because FormOfType picks exactly one table and they are not searched in turn.
const Row kOtherRows[] = {
    {0x504, Conv::Fixed, 4}, {0x609, Conv::Fixed, 4}, {0x60A, Conv::Fixed, 4},
    {0x601, Conv::Window},   {0x605, Conv::Window},   {0x610, Conv::Window},
    {0x611, Conv::Window},   {0x701, Conv::Window},   {0x80E, Conv::Window},
};

// One family of text functions: the object type it accepts, its rows, and the captions and
// messages for an id it lacks. The messages are format strings that receive the id.
struct Form {
  WORD type;  // 0: any type
  const Row* rows;
  int count;
  const char* getName;
  const char* setName;
  const char* getMessage;
  const char* setMessage;
};

// Expands to two initializers, the row pointer and the row count, so it must be given the array
// itself; a pointer would yield a wrong count.
#define ROWS(t) t, int(sizeof t / sizeof t[0])
const Form kPage = {GPOT_PAGE, ROWS(kPageRows), "GetPageAttributeStr", "SetPageAttributeStr",
                    "Message 0x%04x not handled yet", "Message 0x%04x not handled yet"};
const Form kGraph = {GPOT_GRAPH, ROWS(kGraphRows), "GetGraphAttributeStr",
                     "SetGraphAttributeStr", "Message 0x%04x not handled yet (A)",
                     "Message 0x%04x not handled yet (B)"};
const Form kPlot = {GPOT_PLOT, ROWS(kPlotRows), "GetPlotAttributeStr", "SetPlotAttributeStr",
                    "Message 0x%04x not handled yet (A)", "Message 0x%04x not handled yet (B)"};
const Form kAxis = {GPOT_AXIS, ROWS(kAxisRows), "GetAxisAttributeStr", "SetAxisAttributeStr",
                    "Message 0x%04x not handled yet (A)", "Message 0x%04x not handled yet (B)"};
const Form kOther = {0, ROWS(kOtherRows), "GetObjectAttributeStr", "SetObjectAttributeStrDirect",
                     "Message 0x%04x not handled yet (A)", "Message 0x%04x not handled yet (B)"};
#undef ROWS

// Null means the id has no text form in this family; GetWith and SetWith then report it through
// Unhandled and return 0.
const Row* FindRow(const Form& form, WORD id) {
  for (int i = 0; i < form.count; ++i)
    if (form.rows[i].id == id) return &form.rows[i];
  return nullptr;
}

// While the warning is off (a Set on the whole selection) an object that
// does not take the id stays silent, as the dispatch does.
void Unhandled(const char* caption, const char* message, WORD id) {
  // The switch is read by setting it: the call hands back the previous state, which the next line
  // puts back before anything is shown.
  BOOL on = GPSetUnfinishedWarning(TRUE);
  GPSetUnfinishedWarning(on);
  if (!on) return;
  QZMessageBox(HWND(), caption, 255, MB_ICONSTOP | MB_OK, HELP_NULL, message, id);
}

// An object of another type is reported as that type's own Get or Set
// reports it.
bool WrongType(HGLOBAL h, const Form& form, WORD id, WORD operation) {
  // Type 0 accepts any object. A true result tells the caller to stop with GPERR_BADTYPE, whether
  // or not a report was made.
  if (!form.type || GPGETOBJECTTYPE(h) == form.type) return false;
  GPObjectLock rec(h);
  if (!rec) return true;  // no object at all: nothing to report on
  GPReportError(reinterpret_cast<LONG_PTR>(rec.get()), id, GPERR_BADTYPE, operation | form.type);
  return true;
}

// Keeps the low 16 bits and reads them as signed, so a result of 0xFFFF becomes -1, the value the
// Rows conversion tests for.
short Short(GPVALUE v) { return static_cast<short>(LOWORD(static_cast<DWORD>(v))); }

WORD ScaleType(HGLOBAL axis) { return LOWORD(GPGETOBJECTATTRIBUTEDIRECT(axis, 0x401, nullptr)); }

// The attribute is delivered through the pointer, not the return value. The real starts at zero so
// that a Get which writes nothing does not format leftover memory.
DWORD GetReal(HGLOBAL h, WORD id, LPSTR dest, BOOL append) {
  QZREAL real{};
  GPGETOBJECTATTRIBUTEDIRECT(h, id, &real);
  return GPFormatUnitReal(real, dest, 0, 0, 0, append);
}

// Parsing comes first, so a text that is no number returns 0 and leaves the object unchanged. The
// Set receives the address of a local, which is valid just for the duration of the call.
GPVALUE SetReal(HGLOBAL h, WORD id, LPCSTR text) {
  QZREAL real{};
  if (GPParseUnitReal(text, 0, 0, 0, &real) < 0) return 0;
  return GPSETOBJECTATTRIBUTEDIRECT(h, id, reinterpret_cast<GPVALUE>(&real));
}

// Checks the type, then the id, then converts. The result is normally what the formatter or string
// store returns, but some branches return a code or number and leave dest as it was, so the result
// alone does not prove that text was written.
GPVALUE GetWith(const Form& form, HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append) {
  if (WrongType(h, form, id, GPOP_GET)) return GPERR_BADTYPE;
  const Row* row = FindRow(form, id);
  if (!row) {
    Unhandled(form.getName, form.getMessage, id);
    return 0;
  }
  switch (row->conv) {
    case Conv::Window:
    case Conv::Fixed: {
      short v = Short(GPGETOBJECTATTRIBUTEDIRECT(h, id, nullptr));
      return GPFormatUnitValue(v, dest, row->conv == Conv::Window ? unit : row->unit,
                               row->special, row->word, append);
    }
    case Conv::Rows: {
      short v = Short(GPGETOBJECTATTRIBUTEDIRECT(h, id, nullptr));
      // Stored rows count from 0 and are shown from 1: 0 is shown as 1 and 4 as 5. The -1 must
      // skip the addition, or it would turn into 0 and lose its special word.
      return GPFormatUnitValue(v == -1 ? v : short(v + 1), dest, 6, -1, row->word, append);
    }
    case Conv::Real:
      return GetReal(h, id, dest, append);
    case Conv::Plain: {
      // Starts empty in case the Get writes nothing. The buffer is larger than the limit, and the
      // text is cut to kPlainChars after the Get.
      char text[512] = "";
      GPGETOBJECTATTRIBUTEDIRECT(h, id, text);
      text[kPlainChars] = '\0';
      return GPStoreStringResult(dest, text, append);
    }
    case Conv::Scale409: {
      WORD scale = ScaleType(h);
      // On other scales the scale type itself is returned and dest is not touched.
      if (scale != 1 && scale != 5) return scale;
      return GetReal(h, id, dest, append);
    }
    case Conv::Scale42F: {
      WORD scale = ScaleType(h);
      short v = Short(GPGETOBJECTATTRIBUTEDIRECT(h, id, nullptr));
      switch (scale) {
        case 1:
        case 5: return GPFormatUnitValue(v, dest, 0, 0, 0, append);
        case 2:
        case 6: return 0;
        case 3:
        case 4: {
          static const char* const kWords[] = {"coarse", "medium", "fine"};
          // Guards the index below: 1 to 3 select a word, so 2 gives "medium". Any other value is
          // returned as a signed number without text.
          if (v < 1 || v > 3) return static_cast<GPVALUE>(static_cast<LONG>(v));
          return GPStoreStringResult(dest, kWords[v - 1], append);
        }
        default: return scale;
      }
    }
  }
  return 0;
}

// The reverse of GetWith, with the same checks in the same order. Text is parsed before the object
// is touched, so a parse failure returns 0 and changes nothing; 0 is therefore not proof of
// success.
GPVALUE SetWith(const Form& form, HGLOBAL h, WORD id, LPCSTR text, WORD unit) {
  if (WrongType(h, form, id, GPOP_SET)) return GPERR_BADTYPE;
  const Row* row = FindRow(form, id);
  if (!row) {
    Unhandled(form.setName, form.setMessage, id);
    return 0;
  }
  short v = 0;
  switch (row->conv) {
    case Conv::Window:
    case Conv::Fixed: {
      WORD u = row->conv == Conv::Window ? unit : row->unit;
      if (GPParseUnitValue(text, u, row->special, row->word, &v) < 0) return 0;
      // Widening through LONG keeps the sign, so -1 arrives as -1 and not as 65535.
      return GPSETOBJECTATTRIBUTEDIRECT(h, id, static_cast<GPVALUE>(static_cast<LONG>(v)));
    }
    case Conv::Rows:
      if (GPParseUnitValue(text, 6, -1, row->word, &v) < 0) return 0;
      // Back to counting from 0: 5 becomes 4 and 1 becomes 0. A typed 0 stays 0, since
      // decrementing it would produce -1, which means the end.
      if (v != -1 && v != 0) --v;
      return GPSETOBJECTATTRIBUTEDIRECT(h, id, static_cast<GPVALUE>(static_cast<LONG>(v)));
    case Conv::Real:
      return SetReal(h, id, text);
    case Conv::Plain: {
      char copy[kPlainChars + 1];
      if (!GPReadTextArgument(text, copy, kPlainChars)) return 0;
      // The Set's own result is dropped, so a plain text returns 0 here either way.
      GPSETOBJECTATTRIBUTEDIRECT(h, id, reinterpret_cast<GPVALUE>(copy));
      return 0;
    }
    case Conv::Scale409: {
      WORD scale = ScaleType(h);
      if (scale != 1 && scale != 5) return 0;
      return SetReal(h, id, text);
    }
    case Conv::Scale42F:
      // Text is accepted for scale types 1 and 5. The words GetWith produces for 3 and 4 are not
      // parsed back; those types return 0 unchanged.
      switch (ScaleType(h)) {
        case 1:
        case 5:
          if (GPParseUnitValue(text, 0, 0, 0, &v) < 0) return 0;
          return GPSETOBJECTATTRIBUTEDIRECT(h, id, static_cast<GPVALUE>(static_cast<LONG>(v)));
        case 2:
        case 3:
        case 4:
        case 6: return 0;
        default:
          QZMessageBox(HWND(), "SetAxisAttributeStr", 255, MB_ICONSTOP | MB_OK, HELP_NULL,
                       "Unknown Axis Type in MINORFREQ");
          return 0;
      }
  }
  return 0;
}

// Types without a form of their own share kOther, whose type 0 makes WrongType let them through.
const Form& FormOfType(WORD type) {
  switch (type) {
    case GPOT_PAGE: return kPage;
    case GPOT_GRAPH: return kGraph;
    case GPOT_PLOT: return kPlot;
    case GPOT_AXIS: return kAxis;
    default: return kOther;
  }
}

// The wanted type travels as an integer inside the pointer argument, and the low 16 bits of the
// answer are the handle.
HGLOBAL Current(HGLOBAL page, WORD type) {
  return HGLOBAL(static_cast<WORD>(
      GPGETPAGEATTRIBUTEDIRECT(page, SPA_CURRENT, reinterpret_cast<LPVOID>(uintptr_t{type}))));
}

}  // namespace

// clang-format off
GPVALUE GetPageAttributeStr(HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append) { return GetWith(kPage, h, id, dest, unit, append); }
GPVALUE SetPageAttributeStr(HGLOBAL h, WORD id, LPCSTR text, WORD unit) { return SetWith(kPage, h, id, text, unit); }
GPVALUE GetGraphAttributeStr(HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append) { return GetWith(kGraph, h, id, dest, unit, append); }
GPVALUE SetGraphAttributeStr(HGLOBAL h, WORD id, LPCSTR text, WORD unit) { return SetWith(kGraph, h, id, text, unit); }
GPVALUE GetPlotAttributeStr(HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append) { return GetWith(kPlot, h, id, dest, unit, append); }
GPVALUE SetPlotAttributeStr(HGLOBAL h, WORD id, LPCSTR text, WORD unit) { return SetWith(kPlot, h, id, text, unit); }
GPVALUE GetAxisAttributeStr(HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append) { return GetWith(kAxis, h, id, dest, unit, append); }
GPVALUE SetAxisAttributeStr(HGLOBAL h, WORD id, LPCSTR text, WORD unit) { return SetWith(kAxis, h, id, text, unit); }
// clang-format on

GPVALUE GetObjectAttributeStr(HGLOBAL h, WORD id, LPSTR dest, WORD unit, BOOL append) {
  return GetWith(FormOfType(GPGETOBJECTTYPE(h)), h, id, dest, unit, append);
}

GPVALUE SetObjectAttributeStrDirect(HGLOBAL h, WORD id, LPCSTR text, WORD unit) {
  return SetWith(FormOfType(GPGETOBJECTTYPE(h)), h, id, text, unit);
}

// Kind is pasted into both the name defined and the function called, so Graph yields
// GetCurrentGraphAttributeStr calling GetGraphAttributeStr. Without a current object the result is
// GPERR_BADTYPE, with no report.
#define CURRENT_FORMS(Kind, type)                                                          \
  GPVALUE GetCurrent##Kind##AttributeStr(HGLOBAL page, WORD id, LPSTR dest, WORD unit,     \
                                         BOOL append) {                                    \
    HGLOBAL h = Current(page, type);                                                       \
    return h ? Get##Kind##AttributeStr(h, id, dest, unit, append) : GPERR_BADTYPE;         \
  }                                                                                        \
  GPVALUE SetCurrent##Kind##AttributeStr(HGLOBAL page, WORD id, LPCSTR text, WORD unit) {  \
    HGLOBAL h = Current(page, type);                                                       \
    return h ? Set##Kind##AttributeStr(h, id, text, unit) : GPERR_BADTYPE;                 \
  }
CURRENT_FORMS(Graph, GPOT_GRAPH)
CURRENT_FORMS(Plot, GPOT_PLOT)
CURRENT_FORMS(Axis, GPOT_AXIS)
#undef CURRENT_FORMS

GPVALUE GetCurrentObjectAttributeStr(HGLOBAL page, WORD id, LPSTR dest, WORD unit, BOOL append) {
  // Type 0 names no particular type; the form is then chosen from the type of the object found.
  HGLOBAL h = Current(page, 0);
  return h ? GetObjectAttributeStr(h, id, dest, unit, append) : GPERR_BADTYPE;
}

GPVALUE SetCurrentObjectAttributeStr(HGLOBAL page, WORD id, LPCSTR text, WORD unit) {
  HGLOBAL h = Current(page, 0);
  return h ? SetObjectAttributeStrDirect(h, id, text, unit) : GPERR_BADTYPE;
}

namespace {

// Carries the arguments through the walk's single user value. It lives on the caller's stack, so
// it must not be kept after the walk.
struct SelectionSet {
  WORD id;
  LPCSTR text;
  WORD unit;
  GPVALUE last;
};

// Overwrites last on each call, so the result of the final child visited survives. The 0 returned
// does not depend on whether the Set succeeded.
WORD CALLBACK SetOnOne(HGLOBAL child, LONG_PTR user, LONG_PTR) {
  auto* s = reinterpret_cast<SelectionSet*>(user);
  s->last = SetObjectAttributeStrDirect(child, s->id, s->text, s->unit);
  return 0;
}

}  // namespace

GPVALUE GPSetStrOnSelectionByHandle(HGLOBAL page, WORD id, LPCSTR text, WORD unit) {
  SelectionSet s{id, text, unit, 0};
  // Selected children that do not know the id stay silent.
  BOOL previous = GPSetUnfinishedWarning(FALSE);
  GPWalkSelectedChildren(page, SetOnOne, reinterpret_cast<LONG_PTR>(&s), 0);
  // Restores the earlier state, not TRUE, so a caller that had already silenced the warning keeps
  // it silenced.
  GPSetUnfinishedWarning(previous);
  return s.last;
}

// Names the side from the id and the current axis's orientation: 0x415 with orientation 2 gives
// "Right". Another id returns itself, and another orientation returns its number, both without
// writing dest.
GPVALUE GPAxisSideName(HGLOBAL page, WORD id, LPSTR dest, BOOL append) {
  if (id != 0x414 && id != 0x415) return id;
  HGLOBAL axis = Current(page, GPOT_AXIS);
  WORD orientation = LOWORD(GPGETOBJECTATTRIBUTEDIRECT(axis, 0x402, nullptr));
  const char* name = nullptr;
  if (orientation == 1) name = id == 0x414 ? "Bottom" : "Top";
  if (orientation == 2) name = id == 0x414 ? "Left" : "Right";
  if (!name) return orientation;
  return GPStoreStringResult(dest, name, append);
}
