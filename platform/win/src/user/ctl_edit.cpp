// The "EDIT" control: a single- or multi-line text buffer with a selection,
// one level of undo and the notifications. Hard line breaks are stored as
// CR LF; the soft breaks of word wrap are not stored.
#include "user/dialog_internal.h"

#include "kernel/memory_guard.h"
#include "kernel/strings_charset.h"
#include "user/ctl_paint.h"
#include "user/scroll_bar.h"
#include "user/user_system.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <cstring>

namespace w16::user {
namespace {

// Longest text the edit takes from WM_SETTEXT, WM_NCCREATE or EM_REPLACESEL. Offsets up to it
// still fit a WORD, which EM_GETSEL needs to pack both ends of the selection into one result.
constexpr int kMaxText = 65535;
// Binds typing and pasting only; text set by the program is measured against kMaxText instead.
constexpr int kDefaultLimit = 30000;

// A span of the text as byte offsets. After a soft break the next line starts at start + length;
// after a hard one it starts two further on, past the CR LF.
struct Line {
  int start = 0;
  int length = 0;  // without the break
};

// The lines last laid out and what they were laid out from: most messages
// ask for the lines, and laying out wrapped text measures it.
struct LineCache {
  // False until the first layout, so that the default values below are not taken for a real one.
  bool valid = false;
  // A full copy that Lines() compares with the current text, so code that edits the text has no
  // cache to invalidate.
  std::string text;
  int width = 0;
  HFONT font;
  std::vector<int> tabs;
  // Only the ES_AUTOHSCROLL bit, the one style bit that decides whether lines wrap.
  DWORD style = 0;
  std::vector<Line> lines;
};

// Everything one edit keeps between messages. Insert, Erase and Undo change the text and finish in
// Changed(), which scrolls, repaints and notifies; MoveCaret changes only the selection. Positions
// are byte offsets into `text`, from 0 to its size, the size itself being the place after the last
// character.
struct EditState : InternalState {
  std::string text;
  int anchor = 0;  // the selection runs from the anchor to the caret
  int caret = 0;
  int limit = kDefaultLimit;
  bool modified = false;
  bool canUndo = false;
  // The whole text as it was before the recorded change. Undo swaps it with the current text, so
  // undoing twice brings the change back.
  std::string undoText;
  int undoAnchor = 0, undoCaret = 0;
  bool typing = false;    // the undo record covers the run of typing ending at the caret
  std::vector<int> tabs;  // in quarters of the average width; empty: every 32
  // Index into Lines() of the top visible line; single-line edits leave it at 0.
  int firstLine = 0;
  int hscroll = 0;  // characters scrolled out on the left
  // A mouse drag is under way: set on button down together with the capture, cleared on button up
  // or when the focus goes.
  bool selecting = false;
  bool barsBusy = false;  // a bar shown or hidden resizes the edit, which sets the bars
  HFONT font;
  // Mutable because Lines() refills it while holding a const state.
  mutable LineCache layout;

  // The caret may lie before the anchor: anchor 7 and caret 3 give Lo 3 and Hi 7.
  int Lo() const { return std::min(anchor, caret); }
  int Hi() const { return std::max(anchor, caret); }
};

// Looked up again after calls that can run other window procedures, since the window may be gone
// by then; null in that case. The cast is unchecked, so the handle must be that of an edit.
EditState* StateOf(HWND h) {
  Window* w = System().windows.Find(h);
  return w ? static_cast<EditState*>(w->control.get()) : nullptr;
}

bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }

int ClientWidth(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return r.right - r.left;
}
int ClientHeight(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return r.bottom - r.top;
}

// Text is set in from the left edge so that the caret clears the border.
constexpr int kMargin = 1;

// Widths of the edit's text in its font, tabs expanded from a line's start.
class Measure {
 public:
  explicit Measure(const EditState& s) : dc_(s.font), stops_(TabStops(s.font, s.tabs)) {}
  // Pixels taken by [from, to). Tabs expand relative to `from`, so widths that must agree with
  // each other are measured from the line's start and subtracted. The extent carries the width in
  // its low word.
  int Width(const std::string& t, int from, int to) const {
    if (to <= from || !dc_.get()) return 0;
    return int(LOWORD(GetTabbedTextExtent(dc_.get(), t.data() + from, to - from, int(stops_.size()),
                                          stops_.data())));
  }
  int Height() const { return dc_.Height(); }
  const std::vector<int>& Stops() const { return stops_; }

 private:
  MeasureDc dc_;
  std::vector<int> stops_;
};

// The margin is taken off both sides. At least 1 even for an empty client area, so layout has a
// positive width to work with.
int TextArea(HWND h) { return std::max(1, ClientWidth(h) - 2 * kMargin); }

// The lines as shown: hard breaks, and word wrap at the client width for a
// multi-line edit without ES_AUTOHSCROLL.
std::vector<Line> LayOut(HWND h, const EditState& s, int width);

// Returns at least one line, even for empty text, so callers may index the result of LineOf
// without a check. The result is a copy and stays usable when a notification changes the text.
std::vector<Line> Lines(HWND h, const EditState& s) {
  const std::string& t = s.text;
  if (!Multi(h)) return {Line{0, int(t.size())}};
  int width = TextArea(h);
  DWORD style = StyleOf(h) & ES_AUTOHSCROLL;
  LineCache& c = s.layout;
  // The cheap comparisons come first; the text is compared only when the rest agrees.
  if (!c.valid || c.width != width || c.font != s.font || c.style != style || c.tabs != s.tabs ||
      c.text != t) {
    c.lines = LayOut(h, s, width);
    c.text = t;
    c.width = width;
    c.font = s.font;
    c.tabs = s.tabs;
    c.style = style;
    c.valid = true;
  }
  return c.lines;
}

std::vector<Line> LayOut(HWND h, const EditState& s, int width) {
  std::vector<Line> out;
  const std::string& t = s.text;
  bool wrap = !(StyleOf(h) & ES_AUTOHSCROLL);
  std::optional<Measure> m;
  // Without wrapping nothing is measured, so the measuring object is built only when needed.
  if (wrap) m.emplace(s);
  int start = 0;
  int n = int(t.size());
  // One pass per hard line. Text ending in CR LF yields a last empty line: "a" CR LF gives {0,1}
  // and {3,0}.
  while (true) {
    int end = start;
    while (end < n && !(t[end] == '\r' && end + 1 < n && t[end + 1] == '\n')) ++end;
    // [start, end) is one hard line.
    int pos = start;
    // Every character takes a pixel at least, so no line holds more than
    // `width` of them: nothing longer is ever measured.
    while (wrap && pos < end && m->Width(t, pos, std::min(end, pos + width + 1)) > width) {
      // The longest run from pos that fits, at least one character.
      int lo = pos + 1, hi = std::min(end, pos + width);
      // Binary search for the largest end that fits. The middle is rounded up because lo = mid
      // would otherwise stall when hi is lo + 1.
      while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (m->Width(t, pos, mid) <= width)
          lo = mid;
        else
          hi = mid - 1;
      }
      // At least pos + 1, even if that one character is wider than the line; this is what makes
      // the outer loop advance.
      int cut = lo;
      // Steps back to a blank or to the start of a word. With "hello world" and room for 8
      // characters, cut 8 goes back to 6 and the line becomes "hello ", the next one "world".
      int space = cut;
      while (space > pos && t[space] != ' ' && t[space - 1] != ' ') --space;
      // No blank on the line: the word is longer than the width and is split where it stops
      // fitting.
      if (space > pos) cut = space;
      while (cut < end && t[cut] == ' ') ++cut;  // blanks stay at the end of the line
      out.push_back(Line{pos, cut - pos});
      pos = cut;
    }
    out.push_back(Line{pos, end - pos});
    // Tested after the push, so the final line is stored even when it is empty.
    if (end >= n) break;
    start = end + 2;
  }
  return out;
}

int LineOf(const std::vector<Line>& lines, int pos) {
  int i = 0;
  for (size_t k = 0; k < lines.size(); ++k)
    if (lines[k].start <= pos) i = int(k);
  return i;
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// Keeps the caret off the middle of a CR LF pair.
int Snap(const std::string& t, int pos) {
  pos = std::clamp(pos, 0, int(t.size()));
  // In "ab" CR LF "cd" position 3 lies between CR and LF and becomes 2, the end of "ab".
  if (pos > 0 && pos < int(t.size()) && t[pos - 1] == '\r' && t[pos] == '\n') --pos;
  return pos;
}

// Whole rows only: 50 pixels with a 16-pixel font give 3. At least 1, so scrolling to the caret
// works in a very low control.
int Rows(HWND h, const Measure& m) {
  return std::max(1, ClientHeight(h) / std::max(1, m.Height()));
}

// Where the text of a line starts: single-line text is centred vertically.
int TextTop(HWND h, const Measure& m) {
  return Multi(h) ? 0 : std::max(0, (ClientHeight(h) - m.Height()) / 2);
}

// The caret where the text says, when the edit has it.
void PlaceCaret(HWND h, const EditState& s) {
  // The system caret is shared between windows, so it is moved only while this edit has the focus
  // and owns it.
  if (GetFocus() != h || System().caret.Owner() != h) return;
  Measure m(s);
  auto lines = Lines(h, s);
  int line = LineOf(lines, s.caret);
  const Line& l = lines[size_t(line)];
  // The caret's offset less the part scrolled out, both measured from the line's start so that
  // tabs agree. A line shorter than hscroll is scrolled out by its own length at most.
  int x = kMargin + m.Width(s.text, l.start, s.caret) -
          m.Width(s.text, l.start, l.start + std::min(s.hscroll, l.length));
  int y = TextTop(h, m) + (Multi(h) ? (line - s.firstLine) * m.Height() : 0);
  SetCaretPos(x, y);
}

// The window scroll bars follow the lines and the columns.
void UpdateBars(HWND h, EditState& s) {
  DWORD style = StyleOf(h);
  if (!Multi(h) || !(style & (WS_VSCROLL | WS_HSCROLL)) || s.barsBusy) return;
  // Setting a bar can resize the edit, and WM_SIZE comes back here through ScrollToCaret; the flag
  // ends that recursion.
  s.barsBusy = true;
  // Clears the flag however the function is left, an exception included; otherwise the bars would
  // stop following the text.
  struct Done {
    EditState& s;
    ~Done() { s.barsBusy = false; }
  } done{s};
  if (style & WS_VSCROLL) {
    int count = int(Lines(h, s).size());
    // The range ends at the last line, so that line can be scrolled to the top: 10 lines give 0 to
    // 9.
    SetScrollRange(h, SB_VERT, 0, std::max(0, count - 1), FALSE);
    SetScrollPos(h, SB_VERT, s.firstLine, TRUE);
  }
  if (style & WS_HSCROLL) {
    // The horizontal range is fixed, not taken from the longest line; the thumb rests at 100 when
    // more characters than that are scrolled out.
    SetScrollRange(h, SB_HORZ, 0, 100, FALSE);
    SetScrollPos(h, SB_HORZ, std::min(s.hscroll, 100), TRUE);
  }
}

// Changes firstLine and hscroll just enough to show the caret, then brings bars and system caret
// in line with them. It does not invalidate; callers that need a repaint ask for it.
void ScrollToCaret(HWND h, EditState& s) {
  Measure m(s);
  int width = TextArea(h);
  auto lines = Lines(h, s);
  int line = LineOf(lines, s.caret);
  const Line& l = lines[size_t(line)];
  if (Multi(h)) {
    int rows = Rows(h, m);
    int before = s.firstLine;
    if (line < s.firstLine) s.firstLine = line;
    if (line >= s.firstLine + rows) s.firstLine = line - rows + 1;
    if (s.firstLine != before) Notify(h, EN_VSCROLL);
  }
  int col = s.caret - l.start;
  int before = s.hscroll;
  if (col < s.hscroll) s.hscroll = col;
  // Scrolled on by a quarter of the width at a time, as far as the caret needs.
  while (s.hscroll < col && m.Width(s.text, l.start + s.hscroll, s.caret) > width) {
    int step = std::max(1, (col - s.hscroll) / 4);
    // Halves the step while it would leave less than three quarters of the width before the caret,
    // so the user still sees the text leading up to it. At a step of 1 the outer loop goes on
    // until the caret fits.
    while (step > 1 && m.Width(s.text, l.start + s.hscroll + step, s.caret) < width * 3 / 4)
      step /= 2;
    s.hscroll += step;
  }
  if (Multi(h) && s.hscroll != before) Notify(h, EN_HSCROLL);
  UpdateBars(h, s);
  PlaceCaret(h, s);
}

// The common end of each text change. The caret is scrolled into view first, EN_UPDATE goes out
// before the new text is painted, and EN_CHANGE follows the painting. The caller must already have
// set text, anchor and caret.
void Changed(HWND h, EditState& s) {
  s.modified = true;
  ScrollToCaret(h, s);
  Notify(h, EN_UPDATE);
  // EN_CHANGE tells of text already on the screen.
  Redraw(h);
  // The parent may have destroyed the edit while handling EN_UPDATE.
  if (IsWindow(h)) UpdateWindow(h);
  Notify(h, EN_CHANGE);
}

// Must run before the text or the selection is touched, because it copies both. The previous
// record is lost, which is what limits undo to one level.
void RecordUndo(EditState& s) {
  s.undoText = s.text;
  s.undoAnchor = s.anchor;
  s.undoCaret = s.caret;
  s.canUndo = true;
}

// Replaces the selection. `user` is typing or pasting: the limit and the
// width of a single-line edit without ES_AUTOHSCROLL hold then.
void Insert(HWND h, EditState& s, std::string in, bool user, bool typed = false) {
  DWORD style = StyleOf(h);
  if (!Multi(h)) {
    // A single-line edit takes only what precedes the first break: pasting "ab" CR LF "cd" inserts
    // "ab".
    size_t br = in.find_first_of("\r\n");
    if (br != std::string::npos) in.resize(br);
  }
  if (style & ES_UPPERCASE)
    for (char& c : in) c = char(cp1252::ToUpper(static_cast<unsigned char>(c)));
  if (style & ES_LOWERCASE)
    for (char& c : in) c = char(cp1252::ToLower(static_cast<unsigned char>(c)));
  int lo = s.Lo(), hi = s.Hi();
  // The length left once the selection is gone; replaced characters make room. With limit 10, 8
  // characters and 3 of them selected, rest is 5 and room is 5.
  int rest = int(s.text.size()) - (hi - lo);
  bool full = false;
  int room = (user ? s.limit : kMaxText) - rest;
  // Room is negative when the program has set a text longer than the limit; it then counts as
  // zero.
  if (int(in.size()) > std::max(0, room)) {
    in.resize(size_t(std::max(0, room)));
    // The cut may have fallen inside a CR LF pair; a CR without its LF would not be a line break.
    if (!in.empty() && in.back() == '\r') in.pop_back();
    full = true;
  }
  if (user && !Multi(h) && !(style & ES_AUTOHSCROLL)) {
    // Without horizontal scrolling the text stops at the control's width.
    int width = TextArea(h);
    // Measures the text as it would become and drops characters from the end of the insertion
    // until it fits. The text around the selection is left alone.
    while (!in.empty() && TextWidth(s.font, std::string(s.text, 0, size_t(lo)) + in +
                                                s.text.substr(size_t(hi))) > width) {
      in.pop_back();
      full = true;
    }
  }
  // Nothing to insert and nothing to remove: the undo record stays and no change is announced.
  // With a selection the code goes on, so inserting an empty string deletes it.
  if (in.empty() && lo == hi) {
    if (full) Notify(h, EN_MAXTEXT);
    return;
  }
  // A typed character joins the running record if nothing is selected and the caret has not been
  // moved since. Typing "abc" is thus undone in one go, and typing over a selection brings the
  // selection back with it.
  bool continues = typed && s.typing && lo == hi && lo == s.caret && s.canUndo;
  if (!continues) RecordUndo(s);
  s.text.replace(size_t(lo), size_t(hi - lo), in);
  s.anchor = s.caret = lo + int(in.size());
  s.typing = typed;
  Changed(h, s);
  // Sent after the change, whose notifications may have destroyed the window.
  if (full && IsWindow(h)) Notify(h, EN_MAXTEXT);
}

void Erase(HWND h, EditState& s, int lo, int hi) {
  // An empty range leaves text and undo record as they are and sends nothing; Backspace at the
  // start and Delete at the end arrive here that way.
  if (lo >= hi) return;
  RecordUndo(s);
  s.text.erase(size_t(lo), size_t(hi - lo));
  s.anchor = s.caret = lo;
  // Ends the run of typing, so the next character typed starts a record of its own.
  s.typing = false;
  Changed(h, s);
}

// The position one character back, a CR LF pair counting as one: in "a" CR LF "b", 3 goes to 1.
// Stays at 0 at the start.
int PrevPos(const std::string& t, int pos) {
  if (pos >= 2 && t[pos - 2] == '\r' && t[pos - 1] == '\n') return pos - 2;
  return std::max(0, pos - 1);
}
// The counterpart of PrevPos: in "a" CR LF "b", 1 goes to 3. Stops at the end of the text.
int NextPos(const std::string& t, int pos) {
  int n = int(t.size());
  if (pos + 1 < n && t[pos] == '\r' && t[pos + 1] == '\n') return pos + 2;
  return std::min(n, pos + 1);
}

// Words are divided by blanks, tabs and line breaks alone, so punctuation is part of a word.
bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

// Skips the separators to the left, then the word before them: in "one two" 7 goes to 4, and 4 to
// 0.
int WordLeft(const std::string& t, int pos) {
  while (pos > 0 && !IsWordChar(t[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(t[pos - 1])) --pos;
  return pos;
}
// Skips the rest of the word, then the separators, and so lands on the start of the next word: in
// "one two" 0 goes to 4.
int WordRight(const std::string& t, int pos) {
  int n = int(t.size());
  while (pos < n && IsWordChar(t[pos])) ++pos;
  while (pos < n && !IsWordChar(t[pos])) ++pos;
  return pos;
}

// The way keys and mouse move the caret. With `extend` the anchor stays and the selection grows or
// shrinks; without it the selection collapses to pos. The run of typing ends, so later typing gets
// a new undo record.
void MoveCaret(HWND h, EditState& s, int pos, bool extend) {
  pos = Snap(s.text, pos);
  s.caret = pos;
  if (!extend) s.anchor = pos;
  s.typing = false;
  ScrollToCaret(h, s);
  Redraw(h);
}

int CharFromPoint(HWND h, EditState& s, POINT pt) {
  Measure m(s);
  auto lines = Lines(h, s);
  int cy = std::max(1, m.Height());
  int y = pt.y - TextTop(h, m);
  // Tested separately because -5 / 16 is 0 in C++: a point above the client area has to give row
  // -1, so that dragging upwards reaches the line before the first visible one.
  int row = Multi(h) ? (y < 0 ? -1 : y / cy) : 0;
  // Points above or below the text fall on the first or last line; the list of lines has at least
  // one entry.
  int line = std::clamp(s.firstLine + row, 0, int(lines.size()) - 1);
  const Line& l = lines[size_t(line)];
  // From client coordinates to an offset from the line's start, with the scrolled-out part added
  // back.
  int x = pt.x - kMargin + m.Width(s.text, l.start, l.start + std::min(s.hscroll, l.length));
  // The boundary nearest the point: the first whose offset reaches it, or
  // the one before.
  int lo = 0, hi = l.length;
  // Binary search over character boundaries for the first at or beyond x; if x lies past the text,
  // lo ends at the line's length.
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (m.Width(s.text, l.start, l.start + mid) < x)
      lo = mid + 1;
    else
      hi = mid;
  }
  int best = lo;
  // With boundaries at 0, 8 and 16 and x = 11 the search gives 16, but 8 is nearer (3 against 5),
  // so the earlier one is taken. A tie also goes to the earlier.
  if (lo > 0 &&
      x - m.Width(s.text, l.start, l.start + lo - 1) <= m.Width(s.text, l.start, l.start + lo) - x)
    best = lo - 1;
  return l.start + best;
}

// Draws the visible lines: text in the WM_CTLCOLOR colours, the selection
// highlighted while focused (always with ES_NOHIDESEL), grey when disabled.
void Paint(HWND h, EditState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(h, &client);
  HBRUSH bg = ControlColor(h, dc, CTLCOLOR_EDIT);
  FillRect(dc, &client, bg);
  FontIn font(dc, s.font);
  Measure m(s);
  int cy = std::max(1, m.Height());
  bool enabled = IsWindowEnabled(h) != FALSE;
  // Has to follow the colour request above, since it replaces the text colour chosen there.
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  bool showSel = s.anchor != s.caret && (GetFocus() == h || (StyleOf(h) & ES_NOHIDESEL));
  auto lines = Lines(h, s);
  const auto& stops = m.Stops();
  int top = TextTop(h, m);
  // One row more than fits whole, for the line cut off by the bottom edge.
  int rows = Multi(h) ? Rows(h, m) + 1 : 1;
  // Read after the grey has been set, so restoring it behind a highlighted band also suits a
  // disabled edit.
  COLORREF text = GetTextColor(dc);
  for (int i = 0; i < rows; ++i) {
    int li = (Multi(h) ? s.firstLine : 0) + i;
    if (li >= int(lines.size())) break;
    const Line& l = lines[size_t(li)];
    int y = top + i * cy;
    // Where the line's start would be without clipping, negative once scrolled. Tabs are expanded
    // from here, so they keep their places while the text scrolls.
    int origin = kMargin - m.Width(s.text, l.start, l.start + std::min(s.hscroll, l.length));
    auto x = [&](int pos) { return origin + m.Width(s.text, l.start, pos); };
    // Only what can show is drawn, its tabs still set from the line's start.
    int from = l.start + std::min(s.hscroll, l.length);
    // A character takes at least a pixel, so client.right + 1 of them reach past the right edge.
    int count = std::min(l.start + l.length - from, client.right + 1);
    TabbedTextOut(dc, x(from), y, s.text.data() + from, count, int(stops.size()), stops.data(),
                  origin);
    // The part of the selection on this line; a line outside it gets lo == hi and no band.
    int lo = std::clamp(s.Lo(), l.start, l.start + l.length);
    int hi = std::clamp(s.Hi(), l.start, l.start + l.length);
    if (showSel && lo < hi) {
      RECT band{x(lo), y, x(hi), y + cy};
      FillRect(dc, &band, SysBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      // The same run is drawn again in the highlight colour, clipped to the band. Drawing only the
      // selected characters would mean setting their tabs and positions separately.
      SaveDC(dc);
      IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
      TabbedTextOut(dc, x(from), y, s.text.data() + from, count, int(stops.size()), stops.data(),
                    origin);
      RestoreDC(dc, -1);
      SetTextColor(dc, text);
    }
  }
  EndPaint(h, &ps);
}

// Used on focus and on a font change, because a caret's height is fixed when it is created. A new
// caret is hidden until ShowCaret.
void StartCaret(HWND h, EditState& s) {
  Measure m(s);
  CreateCaret(h, HBITMAP(), 1, m.Height());
  PlaceCaret(h, s);
  ShowCaret(h);
}

// WM_VSCROLL and WM_HSCROLL from the window's bars.
void ScrollBy(HWND h, EditState& s, bool vertical, WORD code, int thumb) {
  Measure m(s);
  int count = int(Lines(h, s).size());
  int page = vertical ? Rows(h, m) : std::max(1, TextArea(h) / std::max(1, CellOf(s.font).cx));
  // One path serves both directions: the reference picks the field that the rest of the function
  // changes.
  int& pos = vertical ? s.firstLine : s.hscroll;
  std::optional<int> target = scroll::ScrollTarget(
      code, pos, thumb, {.page = page, .last = vertical ? std::max(0, count - 1) : 1000});
  if (!target) return;
  int v = *target;
  // Already there, as at either end of the range: no notification and no repaint.
  if (v == pos) return;
  pos = v;
  Notify(h, vertical ? EN_VSCROLL : EN_HSCROLL);
  UpdateBars(h, s);
  PlaceCaret(h, s);
  Redraw(h);
}

// The selection to the clipboard as CF_TEXT; false when nothing went.
bool CopySelection(HWND h, const EditState& s) {
  if (s.anchor == s.caret) return false;
  std::string text = s.text.substr(size_t(s.Lo()), size_t(s.Hi() - s.Lo()));
  // One byte more for the terminator that CF_TEXT requires.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(text.size() + 1));
  if (!mem) return false;
  if (auto* p = static_cast<char*>(GlobalLock(mem))) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
  }
  if (!OpenClipboard(h)) {
    // The block is still ours until SetClipboardData succeeds; from then on the clipboard owns it
    // and it must not be freed here.
    GlobalFree(mem);
    return false;
  }
  EmptyClipboard();
  bool ok = SetClipboardData(CF_TEXT, mem) != HANDLE();
  CloseClipboard();
  if (!ok) GlobalFree(mem);
  return ok;
}

// The clipboard's text, bounded by its block and its terminator.
std::optional<std::string> ClipboardText(HWND h) {
  // No value means the clipboard could not be opened or gave no text; an empty string is a valid
  // result of its own.
  if (!OpenClipboard(h)) return std::nullopt;
  std::optional<std::string> out;
  if (HANDLE mem = GetClipboardData(CF_TEXT)) {
    DWORD size = GlobalSize(HGLOBAL(mem));
    if (const auto* p = static_cast<const char*>(GlobalLock(HGLOBAL(mem)))) {
      // Copied while the block is locked and the clipboard open, since the block belongs to the
      // clipboard and may go once it is closed.
      out = std::string(p, strnlen(p, size));
      GlobalUnlock(HGLOBAL(mem));
    }
  }
  CloseClipboard();
  return out;
}

// Swaps the current state with the recorded one instead of dropping it: after "ab" became "abc",
// one call gives "ab" and the next "abc" again. canUndo therefore stays true.
void Undo(HWND h, EditState& s) {
  if (!s.canUndo) return;
  std::swap(s.text, s.undoText);
  std::swap(s.anchor, s.undoAnchor);
  std::swap(s.caret, s.undoCaret);
  s.typing = false;
  Changed(h, s);
}

// Enter in a multi-line edit without ES_WANTRETURN presses the dialog's
// default button.
bool EnterToDialog(HWND h) {
  HWND dlg = GetParent(h);
  // Not in a dialog: false tells Char() to insert a line break instead.
  if (!dlg || !DialogOf(dlg)) return false;
  LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
  // IDOK stands in when the dialog names no default button.
  WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : WORD(IDOK);
  HWND button = GetDlgItem(dlg, id);
  // A disabled button is not pressed, but the key counts as used, so no break is inserted.
  if (button && !IsWindowEnabled(button)) {
    Beep(0);
    return true;
  }
  SendMessage(dlg, WM_COMMAND, id, MAKELPARAM(WORD(button), BN_CLICKED));
  return true;
}

LRESULT Keys(HWND h, EditState& s, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) & 0x8000, ctrl = GetKeyState(VK_CONTROL) & 0x8000;
  const std::string& t = s.text;
  auto lines = Lines(h, s);
  int line = LineOf(lines, s.caret);
  switch (vk) {
    case VK_LEFT:
      // A plain arrow with a selection only collapses it to that side; Ctrl or Shift moves on from
      // the caret.
      if (!shift && s.anchor != s.caret && !ctrl)
        MoveCaret(h, s, s.Lo(), false);
      else
        MoveCaret(h, s, ctrl ? WordLeft(t, s.caret) : PrevPos(t, s.caret), shift);
      return 0;
    case VK_RIGHT:
      if (!shift && s.anchor != s.caret && !ctrl)
        MoveCaret(h, s, s.Hi(), false);
      else
        MoveCaret(h, s, ctrl ? WordRight(t, s.caret) : NextPos(t, s.caret), shift);
      return 0;
    case VK_UP:
    case VK_DOWN: {
      if (!Multi(h)) {
        MoveCaret(h, s, vk == VK_UP ? PrevPos(t, s.caret) : NextPos(t, s.caret), shift);
        return 0;
      }
      int target = line + (vk == VK_UP ? -1 : 1);
      if (target < 0 || target >= int(lines.size())) return 0;
      // The column counts characters, not pixels, and is taken afresh from the caret on each key.
      // From column 10 onto a line of 4 the caret lands in column 4 and goes on from there.
      int col = s.caret - lines[size_t(line)].start;
      const Line& l = lines[size_t(target)];
      MoveCaret(h, s, l.start + std::min(col, l.length), shift);
      return 0;
    }
    case VK_HOME:
      MoveCaret(h, s, ctrl ? 0 : lines[size_t(line)].start, shift);
      return 0;
    case VK_END:
      MoveCaret(h, s, ctrl ? int(t.size()) : lines[size_t(line)].start + lines[size_t(line)].length,
                shift);
      return 0;
    case VK_DELETE:
      if (shift) {
        SendMessage(h, WM_CUT, 0, 0);
        return 0;
      }
      // Placed after the Shift+Delete case because WM_CUT makes its own read-only test.
      if (StyleOf(h) & ES_READONLY) return 0;
      if (s.anchor != s.caret)
        Erase(h, s, s.Lo(), s.Hi());
      else
        Erase(h, s, s.caret, NextPos(t, s.caret));
      return 0;
    case VK_INSERT:
      if (ctrl)
        SendMessage(h, WM_COPY, 0, 0);
      else if (shift)
        SendMessage(h, WM_PASTE, 0, 0);
      return 0;
    case VK_TAB:
      if (ctrl && Multi(h) && !(StyleOf(h) & ES_READONLY)) Insert(h, s, "\t", true, true);
      return 0;
    default:
      return 0;
  }
}

LRESULT Char(HWND h, EditState& s, WPARAM ch) {
  DWORD style = StyleOf(h);
  bool multi = Multi(h);
  // Backspace. With nothing selected PrevPos sets the range, so a whole CR LF pair goes at once.
  if (ch == 8) {
    if (style & ES_READONLY) return 0;
    if (s.anchor != s.caret)
      Erase(h, s, s.Lo(), s.Hi());
    else
      Erase(h, s, PrevPos(s.text, s.caret), s.caret);
    return 0;
  }
  // A single-line edit drops Tab, line feed, Enter and Esc instead of storing them.
  if (!multi && (ch == 9 || ch == 10 || ch == 13 || ch == 27)) return 0;
  if (ch == 27) {
    // Esc in a multi-line edit of a dialog closes the dialog.
    HWND dlg = GetParent(h);
    if (dlg && DialogOf(dlg)) PostMessage(dlg, WM_CLOSE, 0, 0);
    return 0;
  }
  if (style & ES_READONLY) {
    // Even a read-only edit passes Enter on to the dialog's default button.
    if (ch == 13 && multi && !(style & ES_WANTRETURN)) EnterToDialog(h);
    return 0;
  }
  if (ch == 13 && !(style & ES_WANTRETURN) && EnterToDialog(h)) return 0;
  if (ch == 13 || ch == 10) {
    // Enter and line feed alike are stored as the full pair, the only form LayOut treats as a
    // break.
    Insert(h, s, "\r\n", true, true);
    return 0;
  }
  if (ch < ' ' && ch != 9) return 0;
  Insert(h, s, std::string(1, char(ch)), true, true);
  return 0;
}

LRESULT Edit(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = System().windows.Find(h);
  if (!w) return 0;
  // The state is created here, before the other messages need it. The initial text is cut at
  // kMaxText.
  if (msg == WM_NCCREATE) {
    auto st = std::make_shared<EditState>();
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (cs && cs->lpszName) st->text = std::string(cs->lpszName).substr(0, kMaxText);
    w->control = st;
    DefWindowProc(h, msg, wParam, lParam);
    if ((w = System().windows.Find(h))) w->text.clear();  // the edit keeps its own
    return TRUE;
  }
  // Shares ownership for the length of the call. Notifications may destroy the window, and `s`
  // must stay valid until the handler returns.
  std::shared_ptr<InternalState> keep = w->control;
  auto* sp = static_cast<EditState*>(keep.get());
  if (!sp) return DefWindowProc(h, msg, wParam, lParam);
  EditState& s = *sp;
  bool multi = Multi(h);
  switch (msg) {
    case WM_GETDLGCODE:
      // A multi-line edit also asks for the keys a dialog would otherwise use itself, such as
      // Enter and Esc.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multi ? DLGC_WANTALLKEYS : 0);
    case WM_SETTEXT: {
      const char* in = reinterpret_cast<const char*>(lParam);
      std::string text = in ? in : "";
      // Refused as a whole: the old text stays and the parent gets EN_ERRSPACE.
      if (text.size() > size_t(kMaxText)) {
        Notify(h, EN_ERRSPACE);
        return FALSE;
      }
      s.text = std::move(text);
      s.anchor = s.caret = 0;
      s.firstLine = s.hscroll = 0;
      s.modified = false;
      s.canUndo = false;
      s.typing = false;
      UpdateBars(h, s);
      PlaceCaret(h, s);
      Redraw(h);
      // Only a single-line edit reports text set by the program.
      if (!multi) {
        Notify(h, EN_UPDATE);
        Notify(h, EN_CHANGE);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      // wParam counts the terminator: a buffer of 5 receives "hell" and a zero, and the result is
      // 4.
      size_t n = std::min(s.text.size(), size_t(wParam) - 1);
      std::memcpy(out, s.text.data(), n);
      out[n] = '\0';
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(s.text.size());
    case WM_SETFONT:
      s.font = HFONT(WORD(wParam));
      if (GetFocus() == h) StartCaret(h, s);  // the caret takes the font's height
      if (lParam) Redraw(h);
      return 0;
    case WM_GETFONT:
      return LRESULT(WORD(s.font));
    case EM_GETSEL:
      return MAKELRESULT(s.Lo(), s.Hi());
    case EM_SETSEL: {
      WORD start = LOWORD(lParam), end = HIWORD(lParam);
      int len = int(s.text.size());
      // A start of 0xFFFF removes the selection and leaves the caret in place. An end of 0xFFFF
      // means the end of the text.
      if (start == 0xFFFF) {
        s.anchor = s.caret;
      } else {
        s.anchor = Snap(s.text, std::min<int>(start, len));
        s.caret = Snap(s.text, end == 0xFFFF ? len : std::min<int>(end, len));
      }
      s.typing = false;
      if (!wParam)
        ScrollToCaret(h, s);
      else
        PlaceCaret(h, s);
      Redraw(h);
      return TRUE;
    }
    case EM_REPLACESEL: {
      const char* in = reinterpret_cast<const char*>(lParam);
      // Counts as the program's change: the user limit and the control's width do not apply.
      Insert(h, s, in ? in : "", false);
      return 0;
    }
    case EM_GETMODIFY:
      return s.modified;
    case EM_SETMODIFY:
      s.modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return LRESULT(Lines(h, s).size());
    case EM_LINEINDEX: {
      auto lines = Lines(h, s);
      // -1, read as a 16-bit value, asks for the line holding the caret.
      int line = short(WORD(wParam)) == -1 ? LineOf(lines, s.caret) : int(WORD(wParam));
      if (line >= int(lines.size())) return -1;
      return lines[size_t(line)].start;
    }
    case EM_LINEFROMCHAR: {
      auto lines = Lines(h, s);
      int pos = short(WORD(wParam)) == -1 ? s.Lo() : int(WORD(wParam));
      return LineOf(lines, std::min(pos, int(s.text.size())));
    }
    case EM_LINELENGTH: {
      auto lines = Lines(h, s);
      if (short(WORD(wParam)) == -1) {
        const Line& a = lines[size_t(LineOf(lines, s.Lo()))];
        const Line& b = lines[size_t(LineOf(lines, s.Hi()))];
        // For -1 the answer is the unselected characters on the lines the selection touches: in
        // "hello world" with 3 to 7 selected it is 3 + 4 = 7.
        return (s.Lo() - a.start) + (b.start + b.length - s.Hi());
      }
      int pos = std::min(int(WORD(wParam)), int(s.text.size()));
      return lines[size_t(LineOf(lines, pos))].length;
    }
    case EM_GETLINE: {
      auto* buf = reinterpret_cast<BYTE*>(lParam);
      if (!buf) return 0;
      auto lines = Lines(h, s);
      size_t line = multi ? size_t(WORD(wParam)) : 0;
      if (line >= lines.size()) return 0;
      // The buffer's first word holds its capacity, low byte first, and must be read before the
      // text overwrites it. No terminator is written.
      WORD cap = WORD(buf[0] | (buf[1] << 8));
      const Line& l = lines[line];
      size_t n = std::min<size_t>(size_t(l.length), cap);
      std::memcpy(buf, s.text.data() + l.start, n);
      return LRESULT(n);
    }
    case EM_LIMITTEXT:
      // Zero asks for the largest limit. Text already longer is kept; it only leaves no room for
      // more.
      s.limit = wParam ? int(WORD(wParam)) : kMaxText;
      return 0;
    case EM_CANUNDO:
      return s.canUndo;
    case EM_UNDO:
    case WM_UNDO:
      if (!s.canUndo) return FALSE;
      Undo(h, s);
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      s.canUndo = false;
      s.typing = false;
      return 0;
    case EM_SETTABSTOPS: {
      if (!multi) return FALSE;
      const int* stops = reinterpret_cast<const int*>(lParam);
      s.tabs.clear();
      // A count of zero leaves the list empty, which restores the default stops. At most 256 are
      // taken.
      if (wParam && stops) s.tabs.assign(stops, stops + std::min<WPARAM>(wParam, 256));
      return TRUE;
    }
    case EM_GETFIRSTVISIBLELINE:
      return multi ? s.firstLine : s.hscroll;
    case EM_SETREADONLY:
      if (wParam)
        w->style |= ES_READONLY;
      else
        w->style &= ~DWORD(ES_READONLY);
      return TRUE;
    case EM_LINESCROLL: {
      if (!multi) return FALSE;
      int count = int(Lines(h, s).size());
      // The low word moves by lines and the high word by characters, both signed. The caret's
      // place in the text does not change.
      s.firstLine = std::clamp(s.firstLine + short(LOWORD(lParam)), 0, std::max(0, count - 1));
      s.hscroll = std::max(0, s.hscroll + short(HIWORD(lParam)));
      UpdateBars(h, s);
      PlaceCaret(h, s);
      Redraw(h);
      return TRUE;
    }
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) GetClientRect(h, r);
      return 0;
    case WM_CLEAR:
      if (!(w->style & ES_READONLY) && s.anchor != s.caret) Erase(h, s, s.Lo(), s.Hi());
      return 0;
    case WM_COPY:
      CopySelection(h, s);
      return 0;
    case WM_CUT:
      // Nothing is cleared unless it reached the clipboard.
      if (!(w->style & ES_READONLY) && CopySelection(h, s) && (sp = StateOf(h)))
        Erase(h, *sp, sp->Lo(), sp->Hi());
      return 0;
    case WM_PASTE:
      if (!(w->style & ES_READONLY))
        if (auto text = ClipboardText(h); text && (sp = StateOf(h))) Insert(h, *sp, *text, true);
      return 0;
    case WM_CHAR:
      return Char(h, s, wParam);
    case WM_KEYDOWN:
      return Keys(h, s, wParam);
    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is down, so this is Alt+Backspace, the older key for undo.
      if (wParam == VK_BACK && (lParam & (1L << 29))) {
        Undo(h, s);
        return 0;
      }
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_SETFOCUS:
      ControlFocused(h);
      StartCaret(h, s);
      Redraw(h);
      Notify(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus in the middle of a drag ends it, so later mouse moves do not go on
      // selecting.
      if (s.selecting && GetCapture() == h) ReleaseCapture();
      s.selecting = false;
      if (System().caret.Owner() == h) DestroyCaret();
      Redraw(h);
      Notify(h, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != h) SetFocus(h);
      // SetFocus sends notifications to the parent, which may have destroyed the edit.
      if (!(sp = StateOf(h))) return 0;
      int pos = CharFromPoint(h, s, MAKEPOINT(lParam));
      MoveCaret(h, s, pos, (wParam & MK_SHIFT) != 0);
      s.selecting = true;
      SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.selecting && GetCapture() == h)
        MoveCaret(h, s, CharFromPoint(h, s, MAKEPOINT(lParam)), true);
      return 0;
    case WM_LBUTTONUP:
      if (s.selecting) {
        // Cleared before the capture is released, so the drag is already over for whatever the
        // release sets off.
        s.selecting = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      int pos = CharFromPoint(h, s, MAKEPOINT(lParam));
      // Grows from the character clicked to both ends of its word. The anchor goes to the front
      // and the caret to the back, so a following Shift move extends from the word's start.
      int lo = pos, hi = pos;
      while (lo > 0 && IsWordChar(s.text[size_t(lo - 1)])) --lo;
      while (hi < int(s.text.size()) && IsWordChar(s.text[size_t(hi)])) ++hi;
      s.anchor = lo;
      MoveCaret(h, s, hi, true);
      return 0;
    }
    case WM_SIZE:
      // A new width can wrap the text differently and put the caret on another line, so the scroll
      // position is worked out again.
      ScrollToCaret(h, s);
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_PAINT:
      Paint(h, s);
      return 0;
    case WM_ERASEBKGND:
      return TRUE;  // the paint fills the whole client area
    case WM_ENABLE:
      Redraw(h);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (multi) ScrollBy(h, s, msg == WM_VSCROLL, WORD(wParam), short(LOWORD(lParam)));
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return Edit(h, msg, wParam, lParam); });
}

}  // namespace w16::user
