// The formatting text calls: DrawText with its DT_ flags, and tabbed text.
// Lines are laid out in logical units with the same measure GetTextExtent
// gives, so what a caller measures is what is drawn.
#include "gdi/text_api.h"

#include "gdi/gdi_api_guard.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace w16::gdi {
namespace {

// Where tabs stop, in logical units from where the line starts.
struct TabStops {
  int origin = 0;  // a stop position p lies at origin + p
  int step = 0;    // regular stops every step units when > 0
  std::vector<int> list;
  int Next(int at) const {
    for (int p : list)
      if (origin + p > at) return origin + p;
    if (step <= 0) return at;
    const int rel = at - origin;
    const int k = rel >= 0 ? rel / step + 1 : -((-rel) / step);
    return origin + k * step;
  }
};

// A segment of a line between tabs, with its position from the line start.
struct Segment {
  size_t begin = 0, length = 0;
  int x = 0;
};

class Measure {
 public:
  Measure(DeviceContext& dc, const RealizedFont& font, const TabStops* tabs)
      : dc_(dc), font_(font), tabs_(tabs) {}

  // Where the pen is after `text` when it starts at `at`; tabs jump to the
  // next stop when tabs are expanded.
  int Advance(int at, std::string_view text, std::vector<Segment>* segs = nullptr,
              size_t base = 0) const {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && !(tabs_ && text[i] == '\t')) continue;
      if (i > start) {
        if (segs) segs->push_back(Segment{base + start, i - start, at});
        at += TextWidth(dc_, font_, text.substr(start, i - start));
      }
      if (i < text.size()) at = std::max(tabs_->Next(at), at);
      start = i + 1;
    }
    return at;
  }
  int Width(std::string_view text) const { return Advance(0, text); }

 private:
  DeviceContext& dc_;
  const RealizedFont& font_;
  const TabStops* tabs_;
};

struct Line {
  std::string text;
  std::vector<size_t> underlined;  // the characters a '&' marked
};

// Takes the '&' prefixes out of one line: "&x" underlines x, "&&" is '&'.
Line StripPrefixes(std::string_view s, bool prefixes) {
  Line out;
  if (!prefixes) {
    out.text.assign(s);
    return out;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&') out.underlined.push_back(out.text.size());
    } else if (s[i] == '&') {
      continue;  // a '&' that ends the text marks nothing
    }
    out.text.push_back(s[i]);
  }
  return out;
}

// Breaks at CR, LF and CR LF.
std::vector<std::string_view> Paragraphs(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    out.push_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  out.push_back(s.substr(start));
  return out;
}

// Greedy word wrap: words go on a line while it fits the width; a word
// wider than the width keeps a line of its own. Blanks at a break go.
void Wrap(const Line& para, int width, const Measure& m, std::vector<Line>& out) {
  const std::string& t = para.text;
  size_t lineStart = 0, i = 0;
  auto emit = [&](size_t from, size_t to) {
    Line l;
    l.text = t.substr(from, to - from);
    for (size_t u : para.underlined)
      if (u >= from && u < to) l.underlined.push_back(u - from);
    out.push_back(std::move(l));
  };
  // A paragraph that fits the width is one line: the pen only moves on, so
  // every shorter start of it fits too.
  if (t.empty() || m.Width(t) <= width) {
    out.push_back(para);
    return;
  }
  while (lineStart < t.size()) {
    size_t end = lineStart;  // end of the last word that fits
    int at = 0;
    i = lineStart;
    bool any = false;
    while (i < t.size()) {
      size_t wordStart = i;
      while (wordStart < t.size() && t[wordStart] == ' ') ++wordStart;
      size_t wordEnd = wordStart;
      while (wordEnd < t.size() && t[wordEnd] != ' ') ++wordEnd;
      int next = m.Advance(at, std::string_view(t).substr(i, wordEnd - i));
      if (any && next > width) break;
      at = next;
      end = wordEnd;
      i = wordEnd;
      any = true;
      if (wordEnd == t.size()) break;
    }
    emit(lineStart, end);
    lineStart = end;
    while (lineStart < t.size() && t[lineStart] == ' ') ++lineStart;
  }
}

int Sign(int a, int b) { return (a < 0) != (b < 0) ? -1 : 1; }

int DrawTextImpl(DeviceContext& dc, std::string_view text, RECT* rect, UINT format) {
  if (dc.meta) return 0;
  RealizedFontPtr font;
  if (format & DT_INTERNAL) {
    Mapping::Resolution res = dc.device().resolution();
    font = FontEngine::Instance().RealizeStock(SYSTEM_FONT, res.logPixelsX, res.logPixelsY);
  } else {
    font = DcFont(dc);
  }
  if (!font) return 0;
  int tabChars = 8;
  if (format & DT_TABSTOP) {
    // The high byte gives the stops in average widths, in place of the
    // flags that live there.
    tabChars = int((format >> 8) & 0xFF);
    format &= 0x00FF;
  }
  const TEXTMETRIC& tm = font->Metrics();
  const Mapping& map = dc.st.mapping;
  const int ySign = Sign(map.ViewportExt().cy, map.WindowExt().cy);
  int lineDevice = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const int lineHeight = DeviceToLogicalY(dc, lineDevice);

  TabStops stops;
  stops.step = tabChars * DeviceToLogicalX(dc, tm.tmAveCharWidth);
  const TabStops* tabs = (format & DT_EXPANDTABS) ? &stops : nullptr;
  Measure measure(dc, *font, tabs);
  const bool prefixes = !(format & DT_NOPREFIX);
  const bool single = (format & DT_SINGLELINE) != 0;
  const int width = rect->right - rect->left;

  std::vector<Line> lines;
  std::vector<std::string_view> paras =
      single ? std::vector<std::string_view>{text} : Paragraphs(text);
  for (std::string_view p : paras) {
    Line l = StripPrefixes(p, prefixes);
    if ((format & DT_WORDBREAK) && !single)
      Wrap(l, std::abs(width), measure, lines);
    else
      lines.push_back(std::move(l));
  }

  const int total = lineHeight * int(lines.size());
  int maxWidth = 0;
  std::vector<int> widths;
  for (const Line& l : lines) {
    widths.push_back(measure.Width(l.text));
    maxWidth = std::max(maxWidth, widths.back());
  }

  if (format & DT_CALCRECT) {
    if (!((format & DT_WORDBREAK) && lines.size() > 1)) rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + ySign * total;
    return total;
  }

  int y = rect->top;
  if (single) {
    const int h = std::abs(rect->bottom - rect->top);
    if (format & DT_VCENTER)
      y = rect->top + ySign * ((h - lineHeight) / 2);
    else if (format & DT_BOTTOM)
      y = rect->bottom - ySign * lineHeight;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  const bool opaque = dc.st.bkMode == OPAQUE;
  for (size_t n = 0; n < lines.size(); ++n) {
    const Line& l = lines[n];
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (width - widths[n]) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - widths[n];
    std::vector<Segment> segs;
    measure.Advance(0, l.text, &segs);
    for (const Segment& s : segs) {
      TextRun run;
      run.x = x + s.x;
      run.y = y;
      run.align = TA_LEFT | TA_TOP;
      run.text = std::string_view(l.text).substr(s.begin, s.length);
      run.clipRect = clip;
      run.opaqueCell = opaque;
      DrawRun(dc, *font, run);
    }
    for (size_t u : l.underlined) {
      const int from = measure.Width(std::string_view(l.text).substr(0, u));
      const int to = measure.Width(std::string_view(l.text).substr(0, u + 1));
      const int top = DeviceToLogicalY(dc, tm.tmAscent + font->UnderlineTop());
      const int thick = std::max(1, DeviceToLogicalY(dc, font->UnderlineThickness()));
      RECT r{x + from, y + ySign * top, x + to, y + ySign * (top + thick)};
      if (r.top > r.bottom) std::swap(r.top, r.bottom);
      FillLogicalRect(dc, r, dc.st.textColor, clip);
    }
    y += ySign * lineHeight;
  }
  return total;
}

TabStops TabbedStops(DeviceContext& dc, const RealizedFont& font, int count, const int* stops,
                     int origin) {
  TabStops t;
  t.origin = origin;
  const int deflt = 8 * DeviceToLogicalX(dc, font.Metrics().tmAveCharWidth);
  if (count <= 0 || !stops) {
    t.step = deflt;
  } else if (count == 1) {
    t.step = stops[0] > 0 ? stops[0] : deflt;
  } else {
    t.list.assign(stops, stops + count);
    t.step = deflt;  // past the last stop, the default stops carry on
  }
  return t;
}

LONG Tabbed(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
            int tabOrigin, bool draw) {
  return Guarded(LONG(0), [&]() -> LONG {
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || dc->meta) return 0;
    if (draw && dc->ic) return 0;
    RealizedFontPtr font = DcFont(*dc);
    if (!font) return 0;
    size_t n = !text ? 0 : count < 0 ? std::strlen(text) : size_t(count);
    std::string_view s(text ? text : "", n);
    const UINT align = dc->st.textAlign;
    const bool updateCp = draw && (align & TA_UPDATECP);
    if (updateCp) {
      x = dc->st.pos.x;
      y = dc->st.pos.y;
    }
    TabStops stops = TabbedStops(*dc, *font, tabCount, tabStops, draw ? tabOrigin - x : 0);
    Measure m(*dc, *font, &stops);
    std::vector<Segment> segs;
    const int width = m.Advance(0, s, &segs);
    if (draw)
      for (const Segment& g : segs) {
        TextRun run;
        run.x = x + g.x;
        run.y = y;
        run.align = align & TA_BASELINE;
        run.text = s.substr(g.begin, g.length);
        run.opaqueCell = dc->st.bkMode == OPAQUE;
        DrawRun(*dc, *font, run);
      }
    if (updateCp) dc->st.pos.x += width;
    const int height = DeviceToLogicalY(*dc, font->Metrics().tmHeight);
    return LONG(MAKELONG(WORD(width), WORD(height)));
  });
}

}  // namespace
}  // namespace w16::gdi

using namespace w16::gdi;

extern "C" {

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (!rect || (!text && count != 0)) return 0;
  return Guarded(0, [&] {
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return 0;
    size_t n = count < 0 ? std::strlen(text) : size_t(count);
    return DrawTextImpl(*dc, std::string_view(text ? text : "", n), rect, format);
  });
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
                   int tabOrigin) {
  return Tabbed(hdc, x, y, text, count, tabCount, tabStops, tabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabCount, const int* tabStops) {
  return DWORD(Tabbed(hdc, 0, 0, text, count, tabCount, tabStops, 0, false));
}

}  // extern "C"
