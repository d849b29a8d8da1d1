/*
 * Answers system metric queries from fixed pixel sizes, apart from the screen size and mouse
 * presence, which come from the object's own fields. Colours are not stored here: reads and writes
 * pass straight through to the drawing layer's table.
 */
#include "user/metrics.h"

#include "gdi/gdi_objects.h"

namespace w16::user {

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
      // The 20 is the caption height given above, so a 600-pixel screen leaves 580; change both
      // together.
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
    // An unknown index gives 0, which callers can't tell from a metric that is really 0.
    default:
      return 0;
  }
}

// The colours live in the drawing layer, whose system-colour brushes paint
// frames and class backgrounds, so there is one table of them.
COLORREF Metrics::Color(int index) const { return gdi::SysColor::Get(index); }

bool Metrics::SetColor(int index, COLORREF color) {
  // The top byte is cleared so that only plain RGB is stored: 0x02FF8000 becomes 0x00FF8000.
  return gdi::SysColor::Set(index, color & 0x00FFFFFF);
}

}  // namespace w16::user
