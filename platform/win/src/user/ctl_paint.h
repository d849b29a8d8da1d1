// What the standard controls share to paint themselves in the Windows 3.1
// look: WM_CTLCOLOR, fonts selected for a scope, bevels and text.
#ifndef W16_SRC_USER_CTL_PAINT_H
#define W16_SRC_USER_CTL_PAINT_H

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace w16::user {

// A system colour as a brush handle FillRect takes.
inline HBRUSH SysBrush(int index) { return HBRUSH(WORD(index + 1)); }

// Sets the default colours (window text on the window colour; the
// scroll-bar colour for bars) and asks the control's parent with WM_CTLCOLOR;
// the answer's brush, or the default one for 0.
HBRUSH ControlColor(HWND control, HDC dc, WORD type);
// The same asked of another window (a dialog asks itself for CTLCOLOR_DLG).
HBRUSH AskColor(HWND to, HWND control, HDC dc, WORD type);

// Selects an object for a scope.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? SelectObject(dc, obj) : HGDIOBJ()) {}
  ~Selected() {
    if (old_) SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A font for a DC (the system font for none), selected for a scope.
class FontIn : public Selected {
 public:
  FontIn(HDC dc, HFONT font) : Selected(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT)) {}
};

// A memory DC with a font selected, to measure text without a window DC.
class MeasureDc {
 public:
  explicit MeasureDc(HFONT font);
  ~MeasureDc();
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;
  HDC get() const { return dc_; }
  int Height() const;

 private:
  HDC dc_;
  HGDIOBJ old_{};
};

// A rectangle outline one pixel wide in a system colour.
void FrameSys(HDC dc, const RECT& r, int color);
// Lines of a system colour.
void HLine(HDC dc, int x0, int x1, int y, int color);
void VLine(HDC dc, int x, int y0, int y1, int color);
// The raised (or, pushed, flat-shadowed) face of a push button inside a
// black border, `thick` for the default button; the corners the border
// rounds off take the parent's brush.
void DrawPushFace(HDC dc, RECT r, bool pushed, bool thick, HBRUSH corners);
// Text with "&" prefixes (unless noPrefix), grey when disabled, inside the
// rectangle with DrawText's format; returns the rectangle the text took, or
// the given one when measure is false (a caller that does not use it saves
// laying the text out twice).
RECT DrawLabel(HDC dc, const std::string& text, RECT r, UINT format, bool enabled,
               bool measure = true);

// The button faces and marks of the Windows 3.1 look, drawn at (x, y).
constexpr int kCheckSize = 13;
void DrawCheckBox(HDC dc, int x, int y, WORD check, bool pushed);
void DrawRadio(HDC dc, int x, int y, bool checked, bool pushed);
// A combo box's drop button with its arrow.
void DrawDropButton(HDC dc, RECT r, bool pushed);

// Pixel tab stops of a control from stops in quarters of the font's average
// width (none: every 32 quarters).
std::vector<int> TabStops(HFONT font, const std::vector<int>& quarters);

}  // namespace w16::user

#endif  // W16_SRC_USER_CTL_PAINT_H
