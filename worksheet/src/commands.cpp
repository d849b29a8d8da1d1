// The worksheet window's command message: the dispatcher of every code, the
// command names of the string table, the text form of a command and the
// path of a code without a handler.
#include "window_internal.h"
#include "dialog_common.h"

#include "print_engine.h"

#include "../resource.h"

#include <qz_box.h>
#include <qz_string.h>
#include <qz_window.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tabrin {

namespace {

// Answers the worksheet window's command codes. DispatchCommand splits the argument into a low and
// a high word, then reads or changes the WindowRecord or calls worksheet functions on its handle;
// a code without a case ends in Unknown. A command given as text is parsed against the names that
// LoadCommandNames reads from the string table and is sent back to the window as a DWM_DATAWS
// message, with g_nesting limiting how deep such texts may nest. The four points in the record
// work as registers: several commands take their rectangle, cell or column from them, so a caller
// has to set the points first.
constexpr WORD kFirstCode = 10;
constexpr WORD kLastCode = 211;
constexpr int kMaxNesting = 8;
// Number of ExecuteString calls now on the stack. It belongs to the module and not to a window, so
// a chain of texts that passes through several windows is limited as well.
int g_nesting = 0;

// Points travel with the column in the low word and the row in the high word, the same layout the
// setters read from lParam. MAKELONG yields a signed long, so a high word of 0x8000 or more makes
// the result negative.
LRESULT Pair(WORD low, WORD high) { return static_cast<LRESULT>(MAKELONG(low, high)); }

// A window handle in the low word with a zero high word, rather than a
// pointer.
bool IsWindowArgument(LPARAM lParam) {
  // Windows keeps the lowest 64 KB of the address space unmapped, so a value such as 0x0A24 cannot
  // be a buffer address and must be a handle, while 0x00120000 is taken as a pointer.
  return lParam != 0 && static_cast<uintptr_t>(lParam) <= 0xFFFF;
}

// Copies text into a caller's buffer of size bytes.
void CopyOut(LPARAM buffer, const char* text, size_t size) {
  // A null buffer is accepted, so commands can pass lParam on unchecked. lstrcpyn copies at most
  // size - 1 characters and adds the zero, so the caller's buffer must really hold size bytes.
  if (!buffer || size == 0) return;
  lstrcpyn(reinterpret_cast<LPSTR>(buffer), text, static_cast<int>(size));
}

std::string Text(UINT id) {
  char buffer[128];
  LoadTabrinText(id, buffer, sizeof buffer);
  return buffer;
}

// Describes the rectangle in words, appended to a buffer or to a window's
// text; the number of characters added.
LRESULT Describe(WORD c1, WORD r1, WORD c2, WORD r2, LPARAM destination) {
  // The corners may come in any order, and each axis is sorted by itself: an anchor at column 5,
  // row 9 and a selection end at column 2, row 3 become columns 2 to 5 and rows 3 to 9.
  if (c1 > c2) std::swap(c1, c2);
  if (r1 > r2) std::swap(r1, r2);
  // 0xFFFF stands for the whole width or height: it is told as the last
  // column or row, not as a number one past the 16-bit range.
  c1 = static_cast<WORD>(std::min<DWORD>(c1, ColumnLimit() - 1));
  c2 = static_cast<WORD>(std::min<DWORD>(c2, ColumnLimit() - 1));
  r1 = static_cast<WORD>(std::min<DWORD>(r1, RowLimit() - 1));
  r2 = static_cast<WORD>(std::min<DWORD>(r2, RowLimit() - 1));
  const bool oneColumn = c1 == c2, oneRow = r1 == r2;
  // Tested after the clamping, so 0xFFFF and the true last index both count as reaching the far
  // edge.
  const bool allColumns = c1 == 0 && c2 >= ColumnLimit() - 1;
  const bool allRows = r1 == 0 && r2 >= RowLimit() - 1;
  char part[64];
  std::string added;
  if (allRows && allColumns) {
    added = Text(IDS_ENTIRE);
  } else {
    if (!allRows) {
      // Indexes are zero based but shown from one. Rows 3 to 9 of columns 2 to 5 give the word for
      // rows with 4-10, the joining word, then the word for columns with 3-6.
      wsprintf(part, "%s %u", Text(oneRow ? IDS_ROW : IDS_ROWS).c_str(), unsigned{r1} + 1);
      added += part;
      if (!oneRow) {
        wsprintf(part, "-%u", unsigned{r2} + 1);
        added += part;
      }
    }
    // The joining word is needed only when both a row part and a column part are written; with
    // whole columns or whole rows one part is left out.
    if (!allRows && !allColumns) added += " " + Text(IDS_OF) + " ";
    if (!allColumns) {
      UINT word = allRows ? (oneColumn ? IDS_COLUMNS_ALL : IDS_COLUMNS_ALL_MANY)
                          : (oneColumn ? IDS_COLUMN : IDS_COLUMNS);
      wsprintf(part, "%s %u", Text(word).c_str(), unsigned{c1} + 1);
      added += part;
      if (!oneColumn) {
        wsprintf(part, "-%u", unsigned{c2} + 1);
        added += part;
      }
    }
  }
  // The handle is tested before the pointer cases because a small value must not be used as an
  // address. Up to 48 characters of the window's present text are kept in front of the
  // description.
  if (IsWindowArgument(destination)) {
    HWND target(static_cast<WORD>(destination));
    char current[49] = "";
    GetWindowText(target, current, sizeof current);
    std::string text = std::string(current) + added;
    SetWindowText(target, text.c_str());
    return static_cast<LRESULT>(added.size());
  }
  // Without a destination the call only measures: the caller learns the length of the text and
  // nothing is written.
  if (!destination) return static_cast<LRESULT>(added.size());
  // The buffer holds 128 characters with its zero.
  auto* buffer = reinterpret_cast<LPSTR>(destination);
  // The description is appended, so the buffer must hold a valid string on entry, if only an empty
  // one. With 120 characters present there is room for 7 more, and the result is the number really
  // added, not the full length of the description.
  size_t have = strnlen(buffer, 127);
  size_t room = 127 - have;
  size_t n = std::min(room, added.size());
  std::memcpy(buffer + have, added.data(), n);
  buffer[have + n] = '\0';
  return static_cast<LRESULT>(n);
}

// Composes a message from the command's name, its low 16 bits and the argument, and shows it
// before returning the error. A code above 0xFFFF skips the name lookup, because the cast to WORD
// would find the name of another command.
LRESULT Unknown(WindowRecord& r, WPARAM code, LPARAM lParam) {
  char name[49] = "";
  if (code <= 0xFFFF) CommandName(static_cast<WORD>(code), 0, name, sizeof name);
  // A name that begins with a digit is treated like a missing one, and the format then receives an
  // empty string.
  if (name[0] == '\0' || std::strchr("0123456789", name[0])) name[0] = '\0';
  char caption[64];
  LoadTabrinText(IDS_CAPTION, caption, sizeof caption);
  char format[80];
  LoadTabrinText(IDS_UNSUPPORTED, format, sizeof format);
  char text[160];
  wsprintf(text, format, (LPCSTR)name, static_cast<unsigned>(code & 0xFFFF),
           static_cast<unsigned long>(static_cast<DWORD>(lParam)));
  // The finished text is passed as an argument to "%s" and not as the format, so a percent sign in
  // it is not interpreted a second time.
  QZMessageBox(r.self, caption, 0x01FF, MB_ICONHAND, 0x0D008D0BUL, "%s", (LPCSTR)text);
  return DWERR_NOTIMPLEMENTED;
}

// The array holds column and row alternately: point i has its column at index 2 * i and its row at
// 2 * i + 1, for i from 0 to 3.
WORD& PointWord(WindowRecord& r, int index) { return r.points[index]; }

// The codes come in set and get pairs counted from DWM_SETROWFUNC. An offset of 5 gives slot 5 / 2
// = 2, the format function, and being odd it is a get. The offset must stay within 0 to 9, since
// there are five slots.
LRESULT Callbacks(WindowRecord& r, WORD code, LPARAM lParam) {
  const int which = (code - DWM_SETROWFUNC) / 2;
  const bool set = ((code - DWM_SETROWFUNC) % 2) == 0;
  FARPROC* slots[5] = {
      reinterpret_cast<FARPROC*>(&r.rowProc), reinterpret_cast<FARPROC*>(&r.footerProc),
      reinterpret_cast<FARPROC*>(&r.formatProc), reinterpret_cast<FARPROC*>(&r.parseProc),
      reinterpret_cast<FARPROC*>(&r.renderProc)};
  FARPROC& slot = *slots[which];
  // The defaults must be kept in the same order as the slots above. A slot that still holds its
  // default is reported as 0, and setting 0 installs the default again, so a caller can save the
  // answer and later restore it without knowing which case it had.
  const FARPROC fallback = Windows().defaults[which];
  const LRESULT current = slot == fallback ? 0 : reinterpret_cast<LRESULT>(slot);
  if (!set) return current;
  FARPROC fresh = lParam ? reinterpret_cast<FARPROC>(lParam) : fallback;
  slot = fresh;
  // Only the pane drawn with the changed function is invalidated. A new format or parse function
  // repaints nothing here, so cells already on the screen stay as drawn until something else
  // invalidates them.
  switch (which) {
    case 0:
      InvalidateRowLabels(r, 0, static_cast<WORD>(RowLimit() - 1));
      break;
    case 1:
      InvalidateFooters(r, 0, static_cast<WORD>(ColumnLimit() - 1));
      break;
    case 4:
      if (r.matrix) InvalidateRect(r.matrix, nullptr, TRUE);
      break;
    default:
      break;
  }
  return current;
}

// Codes 126 and 129: the rectangle and direction from the option bits.
LRESULT CellShapes(WindowRecord& r, bool insert, LPARAM lParam) {
  // The low word is a count and the top four bits are switches: 0x10000000 takes the rectangle
  // from points 0 and 1 instead of the selection, 0x20000000 applies the count, 0x40000000 spans
  // the whole sheet across the movement, and 0x80000000 moves cells vertically instead of
  // sideways.
  const DWORD options = static_cast<DWORD>(lParam);
  const WORD n = LOWORD(options);
  WORD left, top, right, bottom;
  if (options & 0x10000000UL) {
    left = r.points[0];
    top = r.points[1];
    right = r.points[2];
    bottom = r.points[3];
  } else {
    left = r.anchorColumn;
    top = r.anchorRow;
    right = r.selectColumn;
    bottom = r.selectRow;
  }
  const bool down = (options & 0x80000000UL) != 0;
  if (options & 0x20000000UL) {
    if (down)
      bottom = static_cast<WORD>(top + n);
    else
      right = static_cast<WORD>(left + n);
  }
  // Runs after the count was applied and changes only the other axis, so both switches can be
  // combined: moving down, the rows stay as computed and the columns become the full width.
  if (options & 0x40000000UL) {
    if (down) {
      left = 0;
      right = static_cast<WORD>(ColumnLimit() - 1);
    } else {
      top = 0;
      bottom = 0xFFFF;
    }
  }
  return insert ? DWINSERTCELLS(r.hdw, left, top, right, bottom, down)
                : DWDELETECELLS(r.hdw, left, top, right, bottom, down);
}

// Runs one command given as text and returns that command's own result, or the parser's error.
// Null does nothing and returns 0.
LRESULT ExecuteString(WindowRecord& r, LPARAM lParam) {
  if (!lParam) return 0;
  // A quoted argument can itself be an execute command, so texts can call each other without end.
  // Eight levels may be active at once; the ninth is refused before it is parsed.
  if (g_nesting >= kMaxNesting) return DWERR_BADARGUMENT;
  ParsedCommand parsed = ParseCommandText(reinterpret_cast<const char*>(lParam), Windows().names);
  if (parsed.error) return parsed.error;
  // A quoted argument goes as a copy: the caller's text may be constant.
  std::string copy = parsed.text;
  // The pointer is valid only until SendMessage returns, because the copy is a local of this call.
  // A command that wants to keep the text must copy it.
  const LPARAM argument = parsed.quoted ? reinterpret_cast<LPARAM>(copy.c_str()) : parsed.argument;
  ++g_nesting;
  // The destructor lowers the count on each way out once it was raised, also when an exception
  // passes through; a count left too high would in time block all text commands.
  struct Leave {
    ~Leave() { --g_nesting; }
  } leave;
  return SendMessage(r.self, DWM_DATAWS, parsed.code, argument);
}

}  // namespace

// Splits the string table entry of a code, laid out as name|CONSTANT|third part, and returns the
// part that mode asks for: 0 the name with spaces, 1 the plain name, 2 the constant with its DWM_
// prefix, 3 the third part. A code out of range or without an entry empties the buffer and returns
// an error.
LRESULT CommandName(WORD code, WORD mode, LPSTR buffer, WORD size) {
  if (code < kFirstCode - 1 || code > kLastCode) {
    if (buffer && size) buffer[0] = '\0';
    return DWERR_BADARGUMENT;
  }
  char text[65] = "";
  LoadTabrinText(IDS_COMMANDBASE + code, text, sizeof text);
  if (!text[0]) {
    if (buffer && size) buffer[0] = '\0';
    return DWERR_NOTIMPLEMENTED;
  }
  std::string all = text;
  size_t bar = all.find('|');
  // Without a bar, find returns npos and substr takes the whole text, so an entry may consist of
  // the name alone.
  std::string name = all.substr(0, bar);
  std::string upper, third;
  bool hasUpper = bar != std::string::npos, hasThird = false;
  if (hasUpper) {
    // Only the first two bars separate parts; a further bar stays inside the third part.
    std::string rest = all.substr(bar + 1);
    size_t bar2 = rest.find('|');
    upper = rest.substr(0, bar2);
    if (bar2 != std::string::npos) {
      hasThird = true;
      third = rest.substr(bar2 + 1);
    }
  }
  std::string out;
  switch (mode) {
    case 0:
      // A space goes before each capital except the first letter, so SelectCell becomes Select
      // Cell, and a run of capitals is spread out letter by letter. The space is added only below
      // 63 characters, which leaves room for the letter that follows it within the limit of 64.
      for (size_t i = 0; i < name.size() && out.size() < 64; ++i) {
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) && out.size() < 63)
          out += ' ';
        out += name[i];
      }
      out.resize(std::min<size_t>(out.size(), 64));
      break;
    case 1:
      out = name;
      break;
    case 2:
      if (!hasUpper) return DWERR_NOTIMPLEMENTED;
      out = ("DWM_" + upper).substr(0, 32);
      break;
    case 3:
      if (!hasThird) return DWERR_NOTIMPLEMENTED;
      out = third;
      break;
    default:
      return DWERR_BADARGUMENT;
  }
  // The copy is cut to the buffer, but the returned length is that of the whole name, so a result
  // of size or more tells the caller that the text was shortened.
  if (buffer && size) lstrcpyn(buffer, out.c_str(), size);
  return static_cast<LRESULT>(out.size());
}

// The result is indexed by code: it has kLastCode + 1 entries, and those below kFirstCode stay
// empty.
std::vector<std::string> LoadCommandNames() {
  std::vector<std::string> names(kLastCode + 1);
  for (WORD code = kFirstCode; code <= kLastCode; ++code) {
    char name[65] = "";
    // When CommandName finds no entry it leaves the buffer empty, so such a code keeps an empty
    // name, which ParseCommandText refuses to match.
    if (CommandName(code, 1, name, sizeof name) > 0) names[code] = name;
  }
  return names;
}

namespace {

// number := ["-"] digit {digit}
bool Number(const char*& p, const char* end, long long& value) {
  // Moves p past what it reads, so the caller goes on behind the number. On failure p may already
  // stand after a minus sign, and value is left as it was.
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  if (p >= end || !std::isdigit(static_cast<unsigned char>(*p))) return false;
  value = 0;
  while (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
    value = value * 10 + (*p - '0');
    // Capping after each digit keeps the next multiplication far inside 64 bits however many
    // digits follow: 4294967296 and anything longer become 4294967295.
    if (value > 0xFFFFFFFFLL) value = 0xFFFFFFFFLL;
    ++p;
  }
  if (negative) value = -value;
  return true;
}

void Spaces(const char*& p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
}

// arguments := empty | quoted | number | number "," number
// The text between the parentheses is given whole.
bool Arguments(const char* p, const char* end, ParsedCommand& out) {
  // Reads the numeric forms only; the quoted form is taken out by ParseCommandText before this is
  // called. Empty parentheses succeed and leave the argument as the structure set it, while text
  // left over after the numbers is an error.
  Spaces(p, end);
  if (p == end) return true;
  long long first = 0, second = 0;
  if (!Number(p, end, first)) return false;
  Spaces(p, end);
  if (p < end && *p == ',') {
    ++p;
    Spaces(p, end);
    if (!Number(p, end, second)) return false;
    Spaces(p, end);
    if (p != end) return false;
    // Each number is cut to 16 bits, the first into the low word: "3,-1" gives 3 and 0xFFFF, the
    // same as "3,65535", and 65537 becomes 1.
    out.argument = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(static_cast<short>(first)),
                                                static_cast<WORD>(static_cast<short>(second))));
    return true;
  }
  if (p != end) return false;
  // One number fills 32 bits, so -1 and 4294967295 give the same argument. Passing through DWORD
  // keeps a negative number from being sign extended where LPARAM is wider.
  out.argument = static_cast<LPARAM>(static_cast<DWORD>(static_cast<long>(first)));
  return true;
}

}  // namespace

// command := "[" name ( "]" | "(" arguments ")" ["]"] ) {any}
ParsedCommand ParseCommandText(const char* text, const std::vector<std::string>& names) {
  // Finds the name, looks up its code, then reads the argument. Bad syntax is reported as
  // DWERR_BADARGUMENT even when the name is unknown too, because the lookup result is checked
  // last. Text behind the closing mark is ignored.
  ParsedCommand out;
  if (!text || text[0] != '[') {
    out.error = DWERR_BADARGUMENT;
    return out;
  }
  const char* p = text + 1;
  const char* nameStart = p;
  while (*p && *p != '(' && *p != ']') ++p;
  if (!*p) {
    out.error = DWERR_BADARGUMENT;
    return out;
  }
  const size_t nameLength = static_cast<size_t>(p - nameStart);
  bool found = false;
  // The name is taken exactly as it stands up to the bracket or parenthesis; blanks in it are not
  // trimmed and would prevent a match.
  const std::string wanted(nameStart, nameLength);
  // Compares without regard to case, and the lowest code wins if two share a name. The size of the
  // table is checked as well as kLastCode, so a short or empty table ends the search early. Code 9
  // lies below the start and cannot be reached by name.
  for (size_t code = kFirstCode; code < names.size() && code <= kLastCode; ++code) {
    const std::string& n = names[code];
    if (nameLength > 0 && n.size() == nameLength && lstrcmpi(wanted.c_str(), n.c_str()) == 0) {
      out.code = static_cast<WORD>(code);
      found = true;
      break;
    }
  }
  if (*p == '(') {
    const char* open = p + 1;
    const char* q = open;
    while (*q == ' ' || *q == '\t') ++q;
    const bool quoted = *q == '"';
    // Numbers end at the first ")"; a quoted text, which may hold ")" and
    // whole commands of its own, at the last.
    const char* close = quoted ? std::strrchr(open, ')') : std::strchr(open, ')');
    if (!close) {
      out.error = DWERR_BADARGUMENT;
      return out;
    }
    if (quoted) {
      // The quoted text runs to the last quote before the closing ")".
      const char* endQuote = nullptr;
      // The scan stops before q, so a single quote is not taken as its own end and is reported as
      // an error. Quotes inside are kept unchanged: [A("[B("x")]")] yields the text [B("x")],
      // ready to be parsed in its turn.
      for (const char* s = close - 1; s > q; --s)
        if (*s == '"') {
          endQuote = s;
          break;
        }
      if (!endQuote) {
        out.error = DWERR_BADARGUMENT;
        return out;
      }
      out.quoted = true;
      out.text.assign(q + 1, endQuote);
    } else if (!Arguments(open, close, out)) {
      out.error = DWERR_BADARGUMENT;
      return out;
    }
  }
  if (!found) out.error = DWERR_NOTIMPLEMENTED;
  return out;
}

// Carries out one command and returns its answer. Many setters return the value they replace, so a
// caller can put it back later.
LRESULT DispatchCommand(WindowRecord& r, WPARAM wide, LPARAM lParam) {
  // Checked before the cast: 0x1000A would otherwise be cut to 10 and run an unrelated command.
  if (wide > 0xFFFF) return Unknown(r, wide, lParam);
  const WORD code = static_cast<WORD>(wide);
  const WORD lo = LOWORD(lParam), hi = HIWORD(lParam);
  auto previous = [](WORD& field, WORD value) {
    WORD old = field;
    field = value;
    return static_cast<LRESULT>(old);
  };
  switch (code) {
    case 9:
      LayOut(r, lo, hi);
      return 0;
    case DWM_SELECTCELL:
      SetCell(r, lo, hi);
      return 0;
    case DWM_STRETCHSELECTION:
      return Stretch(r, lo, hi);
    case DWM_SETFOCUSPOINT:
      return SetFocusPoint(r, lo, hi);
    case DWM_GETFOCUSPOINT:
      return Pair(r.focusColumn, r.focusRow);
    case DWM_SETSELECTPOINT:
      return SetSelectPoint(r, lo, hi);
    case DWM_GETSELECTPOINT:
      return Pair(r.selectColumn, r.selectRow);
    case DWM_SETANCHORPOINT:
      return SetAnchorPoint(r, lo, hi);
    case DWM_GETANCHORPOINT:
      return Pair(r.anchorColumn, r.anchorRow);
    case DWM_SETTOPLEFT:
      return SetTopLeft(r, lo, hi);
    case DWM_GETTOPLEFT:
      return Pair(r.leftColumn, r.topRow);
    case DWM_GETWINDOWSIZE:
      return Pair(r.visibleColumns, r.visibleRows);
    case DWM_SETNOTIFY: {
      HWND old = r.notify;
      // Handles are exchanged as 16-bit words, so the high word of lParam is ignored.
      r.notify = HWND(lo);
      return static_cast<LRESULT>(WORD(old));
    }
    case DWM_GETNOTIFY:
      return static_cast<LRESULT>(WORD(r.notify));
    case DWM_SCROLLWINDOW:
      // The distances are signed: a word of 0xFFFF means -1, a step back.
      ScrollBy(r, static_cast<short>(lo), static_cast<short>(hi));
      return 0;
    case DWM_LASTERROR: {
      WORD e = r.lastError;
      // Reading the error also clears it, so a second query returns 0 until a new error is
      // recorded.
      r.lastError = 0;
      return e;
    }
    case DWM_SETROWWINDOWWIDTH: {
      LRESULT old = previous(r.rowPaneWidth, lo);
      LayOut(r);
      return old;
    }
    case DWM_GETROWWINDOWWIDTH:
      return r.rowPaneWidth;
    case DWM_SETICON: {
      HICON old = r.icon;
      r.icon = HICON(lo);
      InvalidateRect(r.self, nullptr, TRUE);
      return static_cast<LRESULT>(WORD(old));
    }
    case DWM_GETICON:
      return static_cast<LRESULT>(WORD(r.icon));
    case DWM_SETFONT:
      // A zero handle keeps the present font, but the layout is still computed again.
      if (lo) r.font = HFONT(lo);
      LayOut(r);
      return 0;
    case DWM_GETFONT:
      return static_cast<LRESULT>(WORD(WindowFont(r)));
    case DWM_SETCOLUMNWIDTH: {
      const LRESULT old = r.columnWidth;
      // A width of zero is not stored; the call then returns the present width and only renews the
      // layout.
      if (lo) r.columnWidth = lo;
      LayOut(r);
      return old;
    }
    case DWM_GETCOLUMNWIDTH:
      return r.columnWidth;
    case DWM_SETCOLUMNFORMAT: {
      const LRESULT old = Pair(r.places, r.flags & DWWF_STYLEMASK);
      r.places = lo;
      // Only the style bits are replaced, so the other window flags survive. A zero high word
      // keeps the present style, while the number of places is overwritten in either case.
      if (hi) r.flags = static_cast<WORD>((r.flags & ~DWWF_STYLEMASK) | (hi & DWWF_STYLEMASK));
      LayOut(r);
      return old;
    }
    case DWM_GETCOLUMNFORMAT:
      return Pair(r.places, r.flags & DWWF_STYLEMASK);
    case DWM_SELECTCOLUMN:
      // Translates the caller's bits to those of SelectColumn: bit 0 becomes 2 and bit 15 becomes
      // 4, so 0x8001 gives 6.
      SelectColumn(r, ClampColumn(lo),
                   static_cast<WORD>(((hi & 1) ? 2 : 0) | ((hi & 0x8000) ? 4 : 0)));
      return 0;
    case DWM_SELECTROW:
      SelectRow(r, ClampRow(lo), static_cast<WORD>((hi & 1) ? 2 : 0));
      return 0;
    case DWM_SETINSERTMODE:
      return DWINSERTMODE(r.hdw, lo);
    case DWM_GETINSERTMODE:
      // The value 0xFFFF makes the call a query. Any answer other than 1 is reported as 0.
      return DWINSERTMODE(r.hdw, 0xFFFF) == 1 ? 1 : 0;
    case DWM_SETCELLSTRING: {
      if (!lParam) return 0;
      DWCell cell;
      DATAWSPARSESTRING(r.self, &cell, reinterpret_cast<LPCSTR>(lParam));
      WORD e = DWPUTN(r.hdw, &cell, r.focusColumn, r.focusRow, 1);
      // Runs whether or not the write succeeded, so the edit line is refreshed in both cases.
      ReloadEditLine(r);
      return e;
    }
    case DWM_GETCELLSTRING: {
      std::string text;
      // A focus below the last row of the column skips the read and yields an empty text with
      // length 0.
      if (r.focusRow < DWGETCOLUMNSIZE(r.hdw, r.focusColumn)) {
        DWCell cell;
        if (DWGETN(r.hdw, &cell, r.focusColumn, r.focusRow, 1) == 0)
          if (LPSTR s = DATAWSFORMATCELL(r.self, &cell, nullptr,
                                         DWWIDTHPLACES(r.columnWidth + 1, r.places),
                                         r.flags & DWWF_STYLEMASK))
            text = s;
      }
      // Cut before the copy so that the returned length matches what fits into the caller's 128
      // bytes with the zero.
      text.resize(std::min<size_t>(text.size(), 127));
      CopyOut(lParam, text.c_str(), 128);
      return static_cast<LRESULT>(text.size());
    }
    case DWM_MOVEFOCUS:
      MoveFocus(r, static_cast<short>(lo), static_cast<short>(hi));
      return 0;
    case DWM_MOVESELECTION:
      MoveSelection(r, static_cast<short>(lo), static_cast<short>(hi));
      return 0;
    case DWM_SETBLACKOUT:
      return SetBlackout(r, lo);
    case DWM_GETBLACKOUT:
      return r.blackout;
    case 53: {
      // A zero high word asks for the single column in the low word; otherwise the answer is the
      // largest size among the used columns from lo to hi.
      WORD last = hi ? hi : lo;
      WORD largest = 0;
      ForEachUsedColumn(r.hdw, lo, last,
                        [&](WORD c) { largest = std::max(largest, DWGETCOLUMNSIZE(r.hdw, c)); });
      return largest;
    }
    case DWM_SETWINDOWSIGNATURE:
      return previous(r.signature, lo);
    case DWM_GETWINDOWSIGNATURE:
      return r.signature;
    case DWM_SETCAPTURE: {
      DWORD old = r.mouseMask;
      r.mouseMask = static_cast<DWORD>(lParam);
      return static_cast<LRESULT>(old);
    }
    case 63:
    case 64: {
      // Screen coordinates are signed, since a monitor left of or above the primary one has
      // negative positions; without the casts those would turn into large positive numbers.
      POINT pt{static_cast<short>(lo), static_cast<short>(hi)};
      HWND under = WindowFromPoint(pt);
      auto local = [&](HWND w) {
        POINT q = pt;
        ScreenToClient(w, &q);
        return q;
      };
      if (code == 63) {
        if (under == r.matrix) return 2;
        if (under == r.edit) return 3;
        if (under == r.title) return 4;
        if (under == r.rows) return 5;
        if (under == r.footer) return 6;
        if (under != r.self) return 0;
        RECT rc;
        GetClientRect(r.self, &rc);
        // The two icons are areas of the main window and not windows themselves, so
        // WindowFromPoint cannot tell them apart. Their rectangles are computed anew from the
        // present client size.
        Layout l = ComputeLayout(r.digitWidth, r.rowHeight, r.rowPaneWidth, r.columnWidth, rc.right,
                                 rc.bottom, (r.flags & DWWF_COMPACT) != 0, QZGetDisplayStyle());
        POINT q = local(r.self);
        if (PtInRect(&l.icon, q)) return 7;
        if (PtInRect(&l.modeIcon, q)) return 8;
        return 1;
      }
      // At least 1, so that the divisions below cannot divide by zero. With a first column of 4,
      // columns 80 pixels wide and x at 170, the hit is column 4 + 2 = 6.
      const int P = std::max<int>(1, r.columnPixels), lh = std::max<int>(1, r.rowHeight);
      if (under == r.matrix) {
        POINT q = local(r.matrix);
        return Pair(static_cast<WORD>(r.leftColumn + q.x / P),
                    static_cast<WORD>(r.topRow + q.y / lh));
      }
      if (under == r.title || under == r.footer) {
        POINT q = local(under);
        // 0xFFFF marks the axis that has no position: titles and footers know only a column, row
        // labels only a row.
        return Pair(static_cast<WORD>(r.leftColumn + q.x / P), 0xFFFF);
      }
      if (under == r.rows) {
        POINT q = local(r.rows);
        return Pair(0xFFFF, static_cast<WORD>(r.topRow + q.y / lh));
      }
      return -1;
    }
    case DWM_CLEARWORKSHT:
      return DWCLEARWORKSHEET(r.hdw);
    case DWM_SETWORKSHTNAME: {
      if (!lParam) return DWERR_BADARGUMENT;
      WORD e = DWSETWORKSHEETNAME(r.hdw, reinterpret_cast<LPCSTR>(lParam));
      if (e == 0) RebuildCaptions(r.hdw);
      return e;
    }
    case DWM_GETWORKSHTNAME: {
      char name[kNameSize] = "";
      DWGETWORKSHEETNAME(r.hdw, name, sizeof name);
      if (IsWindowArgument(lParam))
        SetWindowText(HWND(lo), name);
      else
        CopyOut(lParam, name, kNameSize);
      return lstrlen(name);
    }
    case DWM_DESCRIBECELLS:
      return Describe(r.points[0], r.points[1], r.points[2], r.points[3], lParam);
    case DWM_DESCRIBESELECT:
      return Describe(r.anchorColumn, r.anchorRow, r.selectColumn, r.selectRow, lParam);
    case DWM_EXECUTESTRING:
      return ExecuteString(r, lParam);
    case DWM_SETCHANGED:
      DWSETWORKSHEETFLAGS(r.hdw, DWF_CHANGED, lParam != 0);
      return 0;
    case DWM_GETCHANGED:
      return (DWGETWORKSHEETFLAGS(r.hdw, DWF_CHANGED) & DWF_CHANGED) ? 1 : 0;
    case DWM_CLEAR:
      // A compact window does not clear anything itself; it passes the command on as a
      // notification and stops.
      if (r.flags & DWWF_COMPACT) {
        DeliverGeneral(r, DWN_PREVIEW, DWM_DATAWS, DWM_CLEAR);
        return 0;
      }
      // While the edit line has the focus, clearing removes its selected text and leaves the cells
      // alone.
      if (r.edit && GetFocus() == r.edit) {
        SendMessage(r.edit, WM_CLEAR, 0, 0);
        return 0;
      }
      QZBeginWaitCursor(0, 0, 0);
      ClearSelection(r);
      QZEndWaitCursor();
      return 0;
    case 100:
      // Cutting copies first and clears only after a successful copy, so a failed copy loses no
      // cells. Any failure is reported as DWERR_NOMEMORY.
      if (CopySelection(r) != 0) return DWERR_NOMEMORY;
      return DispatchCommand(r, DWM_CLEAR, 0);
    case 101:
      return CopySelection(r);
    case 102:
      return PasteCells(r, lParam);
    case 103:
      return CanPasteCells();
    case 105:
      return DWINSERTCOLUMNS(r.hdw, lo, hi, 0xFFFF0000UL);
    case 106:
      return DWINSERTROWS(r.hdw, lo, hi, MAKELONG(0, DWLASTCOLUMN(r.hdw)));
    case 109:
      return DATAWSSORTSELECTION(r.self, lo, hi);
    case 110:
      return DWLOADCOLUMNTITLECB(r.hdw, HWND(lo), hi == 0xFFFF ? r.focusColumn : hi);
    case DWM_TITLEINDEX:
      return static_cast<LRESULT>(DWCOLUMNBYTITLE(r.hdw, reinterpret_cast<LPCSTR>(lParam)));
    case DWM_ISSINGLESELECTION:
      return ISDATAWSSELECTIONSINGLECELL(r.self);
    case 114: {
      WORD c = ClampColumn(lo);
      // The high word tells whether the request was out of range. 0xFFFF is flagged explicitly, so
      // it counts as out of range even if the clamping left it unchanged.
      return Pair(c, (c != lo || lo == 0xFFFF) ? 1 : 0);
    }
    case 115: {
      WORD w = ClampRow(lo);
      return Pair(w, (w != lo || lo == 0xFFFF) ? 1 : 0);
    }
    case DWM_MAXVALIDCOLROW:
      return Pair(static_cast<WORD>(ColumnLimit() - 1), static_cast<WORD>(RowLimit() - 1));
    case DWM_MAXUSEDCOLROW:
      return Pair(DWLASTCOLUMN(r.hdw), DWLASTROW(r.hdw));
    case 119: {
      char text[256] = "";
      WORD length = 0;
      DWORD result = IDENTIFYDLLVERSION(text, &length);
      text[255] = '\0';
      CopyOut(lParam, text, 256);
      return static_cast<LRESULT>(result);
    }
    case DWM_MATRIXHANDLE:
      return r.hdw;
    case 121:
      if (!lParam) return 0;
      // The column comes from point 0, which must be set before this command and before code 122.
      return DWSETCOLUMNTITLE(r.hdw, r.points[0], reinterpret_cast<LPCSTR>(lParam));
    case 122: {
      if (!lParam) return 0;
      char title[260] = "";
      WORD e = DWGETCOLUMNTITLE(r.hdw, r.points[0], title);
      // The title is read into a larger local buffer and cut to 15 characters, because the
      // caller's buffer is only expected to hold 16 bytes.
      title[15] = '\0';
      CopyOut(lParam, title, 16);
      return e;
    }
    case DWM_UPDATEMESSAGE:
      return Windows().updateMessage;
    case DWM_SETUPDATEFUNC:
    case DWM_GETUPDATEFUNC:
    case DWM_ADDSUBSCRIBER:
    case DWM_REMOVESUBSCRIBER:
    case DWM_SETSUBSCRIBEINFO:
    case DWM_GETSUBSCRIBEINFO:
    case DWM_ENUMSUBSCRIBERS:
      return SubscriberCommand(r, code, lParam);
    case 126:
      return CellShapes(r, true, lParam);
    case 127:
      // A count of zero must leave here, since lo + hi - 1 would otherwise name the column before
      // lo. With lo 3 and hi 2, columns 3 and 4 are deleted.
      if (hi == 0) return 0;
      return DWDELETECELLS(r.hdw, lo, 0, static_cast<WORD>(lo + hi - 1), 0xFFFF, FALSE);
    case 128:
      if (hi == 0) return 0;
      return DWDELETECELLS(r.hdw, 0, lo, DWLASTCOLUMN(r.hdw), static_cast<WORD>(lo + hi - 1), TRUE);
    case 129:
      return CellShapes(r, false, lParam);
    case 130:
    case 132:
    case 134:
    case 136: {
      // The integer division turns the code into the index of a column: 134 gives 4 / 2 * 2 = 4,
      // so point 2 at indexes 4 and 5 is replaced.
      const int i = (code - 130) / 2 * 2;
      const LRESULT old = Pair(PointWord(r, i), PointWord(r, i + 1));
      PointWord(r, i) = lo;
      PointWord(r, i + 1) = hi;
      return old;
    }
    case 131:
    case 133:
    case 135:
    case 137: {
      const int i = (code - 131) / 2 * 2;
      return Pair(PointWord(r, i), PointWord(r, i + 1));
    }
    case DWM_SETPOINTS:
      // Copies all four points at once, so lParam must address as many bytes as the array has.
      // Null skips the copy without changing the answer.
      if (lParam) std::memcpy(r.points, reinterpret_cast<const void*>(lParam), sizeof r.points);
      return 4;
    case DWM_GETPOINTS:
      if (lParam) std::memcpy(reinterpret_cast<void*>(lParam), r.points, sizeof r.points);
      return 16;
    case DWM_COPYPOINTS: {
      const WORD bits = lo;
      // Bit 15 chooses the direction and bits 0 to 3 the points. Without it the window's positions
      // are saved: 0x0005 puts the anchor into point 0 and the focus into point 2.
      if (!(bits & 0x8000)) {
        const WORD from[4][2] = {{r.anchorColumn, r.anchorRow},
                                 {r.selectColumn, r.selectRow},
                                 {r.focusColumn, r.focusRow},
                                 {r.leftColumn, r.topRow}};
        for (int i = 0; i < 4; ++i)
          if (bits & (1 << i)) {
            r.points[2 * i] = from[i][0];
            r.points[2 * i + 1] = from[i][1];
          }
        return 0;
      }
      const WORD to[4] = {DWM_SETANCHORPOINT, DWM_SETSELECTPOINT, DWM_SETFOCUSPOINT,
                          DWM_SETTOPLEFT};
      // Going back, the points are applied through the ordinary commands, so they have the same
      // effects as when sent one by one. The order is anchor, selection, focus, top left.
      for (int i = 0; i < 4; ++i)
        if (bits & (1 << i)) DispatchCommand(r, to[i], Pair(r.points[2 * i], r.points[2 * i + 1]));
      return 0;
    }
    case DWM_PRINT:
      return PrintCommand(r, lParam);
    case 144:
      return DWLOADCOLUMNTITLECOMBOBOX(r.hdw, HWND(lo));
    case 145:
      return DWSELECTCOLUMNTITLECOMBOBOX(r.hdw, HWND(lo), r.points[4]);
    case 152:
    case 153:
    case 154:
    case 155:
    case 156:
    case 157:
    case 158:
    case 159:
    case 160:
    case 161:
      return Callbacks(r, code, lParam);
    case 162:
      InvalidateCells(r, r.points[0], r.points[1], r.points[0], r.points[1]);
      return 0;
    case 163:
      InvalidateTitles(r, lo, hi);
      return 0;
    case 164:
      InvalidateFooters(r, lo, hi);
      return 0;
    case DWM_INVALIDATEROW:
      InvalidateRowLabels(r, lo, hi);
      return 0;
    case 166:
      UpdateWindow(r.self);
      return 0;
    case 167: {
      if (!lParam) return DWERR_BADARGUMENT;
      DWBlock block{};
      // lParam is the identifier under which the region is stored; its corners come from points 0
      // and 1.
      DWINITIALIZEBLOCK(&block, DWB_REGION, 0, r.points[0], r.points[1], r.points[2], r.points[3],
                        static_cast<uintptr_t>(lParam));
      return DWSETREGION(r.hdw, &block, 0);
    }
    case 168: {
      if (!lParam) return DWERR_BADARGUMENT;
      DWBlock block{};
      DWINITIALIZEBLOCK(&block, DWB_REGION, 0, 0, 0, 0, 0, static_cast<uintptr_t>(lParam));
      WORD e = DWGETREGION(r.hdw, &block);
      // The points are overwritten only when the region was found, so a failed lookup leaves the
      // caller's rectangle intact.
      if (static_cast<short>(e) >= 0)
        DWGETBLOCKINFO(reinterpret_cast<DWBLOCKREF>(&block), nullptr, nullptr, &r.points[0],
                       &r.points[1], &r.points[2], &r.points[3]);
      return e;
    }
    case DWM_SETAPPWORD:
      return previous(r.appWord, lo);
    case DWM_GETAPPWORD:
      return r.appWord;
    case DWM_SETAPPLONG: {
      DWORD old = r.appLong;
      r.appLong = static_cast<DWORD>(lParam);
      return static_cast<LRESULT>(old);
    }
    case DWM_GETAPPLONG:
      return static_cast<LRESULT>(r.appLong);
    case DWM_MARKUNDO:
      return DWMarkUndo(r.hdw, reinterpret_cast<LPCSTR>(lParam));
    case DWM_UNDO:
      return DWUndo(r.hdw);
    case DWM_DESCRIBEUNDO: {
      char text[256] = "";
      WORD result = DWDescribeUndo(r.hdw, text, 255);
      if (lParam) CopyOut(lParam, text, 255);
      return result;
    }
    case DWM_REGISTERUNDOBLOCK:
      // Points 0 and 1 may be given in any order, so the corners are sorted on each axis before
      // the block is saved.
      return DWSaveUndoBlock(r.hdw, std::min(r.points[0], r.points[2]),
                             std::min(r.points[1], r.points[3]), std::max(r.points[0], r.points[2]),
                             std::max(r.points[1], r.points[3]));
    case DWM_SHOULDSAVE:
      // Saving is advised only if there are changes and this is the one remaining user of the
      // worksheet; with a higher open count the data stays alive elsewhere.
      return ((DWGETWORKSHEETFLAGS(r.hdw, DWF_CHANGED) & DWF_CHANGED) && DWOPENCOUNT(r.hdw) == 1)
                 ? 1
                 : 0;
    case DWM_ISNEW:
      return (DWLASTCOLUMN(r.hdw) == 0 && DWLASTROW(r.hdw) == 0 &&
              !(DWGETWORKSHEETFLAGS(r.hdw, DWF_CHANGED) & DWF_CHANGED))
                 ? 1
                 : 0;
    case DWM_DLG_COLUMNTITLES:
      return ColumnTitlesDialog(r.self, r.self, reinterpret_cast<DWDialogParams*>(lParam));
    case DWM_DLG_GOTO:
    case DWM_DLG_INSERTCOL:
    case DWM_DLG_INSERTROW:
    case DWM_DLG_DELETECOL:
    case DWM_DLG_DELETEROW:
    case DWM_DLG_INSERTSELECT:
    case DWM_DLG_DELETESELECT:
    case DWM_DLG_ABOUT: {
      using Entry = int (*)(HINSTANCE, HWND, HWND, WORD, WORD, DWDialogParams FAR*);
      // These dialogs share one signature, so the code only selects the function. The last arm
      // takes whatever is left: a new case label above without its own arm here would open the
      // about dialog.
      Entry entry = code == DWM_DLG_GOTO        ? DWGOTODIALOG
                    : code == DWM_DLG_INSERTCOL ? DWINSCOLDIALOG
                    : code == DWM_DLG_INSERTROW ? DWINSROWDIALOG
                    : code == DWM_DLG_DELETECOL ? DWDELCOLDIALOG
                    : code == DWM_DLG_DELETEROW ? DWDELROWDIALOG
                    : code == DWM_DLG_INSERTSELECT ? DWINSCELLDIALOG
                    : code == DWM_DLG_DELETESELECT ? DWDELCELLDIALOG
                                                   : DWABOUTDIALOG;
      return entry(OwnInstance(), r.self, r.self, 0, 0, reinterpret_cast<DWDialogParams*>(lParam));
    }
    case DWM_DLG_PRINT:
      return DWPRINTDATAWS(OwnInstance(), r.self, r.self, 0, 0,
                           reinterpret_cast<DWDialogParams*>(lParam));
    case DWM_DLG_SORT:
      return DWSORTDIALOG(OwnInstance(), r.self, r.self, 0, 0,
                          reinterpret_cast<DWDialogParams*>(lParam));
    case DWM_DLG_PREFERENCES:
      return DWPREFERENCEDIALOG(OwnInstance(), r.self, r.self, 0, 0,
                                reinterpret_cast<DWDialogParams*>(lParam));
    default:
      // Codes in the range that no command answers.
      return Unknown(r, wide, lParam);
  }
}

}  // namespace tabrin
