#include "user/metrics.h"

namespace w16::user {
namespace {

constexpr COLORREF Rgb(int r, int g, int b) { return COLORREF(r | (g << 8) | (b << 16)); }
constexpr COLORREF kGrey = Rgb(192, 192, 192);
constexpr COLORREF kNavy = Rgb(0, 0, 128);
constexpr COLORREF kWhite = Rgb(255, 255, 255);
constexpr COLORREF kBlack = Rgb(0, 0, 0);
constexpr COLORREF kDark = Rgb(128, 128, 128);

}  // namespace

Metrics::Metrics() {
  colors_ = {
      kGrey,   // COLOR_SCROLLBAR
      kGrey,   // COLOR_BACKGROUND
      kNavy,   // COLOR_ACTIVECAPTION
      kWhite,  // COLOR_INACTIVECAPTION
      kWhite,  // COLOR_MENU
      kWhite,  // COLOR_WINDOW
      kBlack,  // COLOR_WINDOWFRAME
      kBlack,  // COLOR_MENUTEXT
      kBlack,  // COLOR_WINDOWTEXT
      kWhite,  // COLOR_CAPTIONTEXT
      kGrey,   // COLOR_ACTIVEBORDER
      kGrey,   // COLOR_INACTIVEBORDER
      kWhite,  // COLOR_APPWORKSPACE
      kNavy,   // COLOR_HIGHLIGHT
      kWhite,  // COLOR_HIGHLIGHTTEXT
      kGrey,   // COLOR_BTNFACE
      kDark,   // COLOR_BTNSHADOW
      kDark,   // COLOR_GRAYTEXT
      kBlack,  // COLOR_BTNTEXT
      kBlack,  // COLOR_INACTIVECAPTIONTEXT
      kWhite,  // COLOR_BTNHIGHLIGHT
  };
}

int Metrics::Get(int index) const {
  switch (index) {
    case SM_CXSCREEN:
      return width_;
    case SM_CYSCREEN:
      return height_;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 4;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 18;
    case SM_CXFULLSCREEN:
      return width_;
    case SM_CYFULLSCREEN:
      return height_ - 20;
    case SM_MOUSEPRESENT:
      return mouse_ ? 1 : 0;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return 100;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return 28;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXICONSPACING:
      return 76;
    case SM_CYICONSPACING:
      return 72;
    default:
      return 0;
  }
}

COLORREF Metrics::Color(int index) const {
  if (index < 0 || index > COLOR_ENDCOLORS) return 0;
  return colors_[size_t(index)];
}

bool Metrics::SetColor(int index, COLORREF color) {
  if (index < 0 || index > COLOR_ENDCOLORS) return false;
  colors_[size_t(index)] = color & 0x00FFFFFF;
  return true;
}

}  // namespace w16::user
