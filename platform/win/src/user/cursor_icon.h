// Cursors and icons: the pictures LoadCursor, LoadIcon, CreateCursor and
// CreateIcon make, kept in the USER handle table, and the cursor shown now.
#ifndef W16_SRC_USER_CURSOR_ICON_H
#define W16_SRC_USER_CURSOR_ICON_H

#include <windows.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace w16::user {

// One picture: an AND mask and an XOR image of the same size, both packed
// DIBs (header, colour table, bits, bottom row first). Where the mask is 1
// the screen shows through, XORed with the image.
struct CursorIcon {
  bool cursor = false;
  int width = 0;
  int height = 0;
  POINT hotSpot{0, 0};
  HINSTANCE owner;      // the module it goes with (none for the system's own)
  bool shared = false;  // loaded from resources: one object per resource
  std::vector<BYTE> xorDib;
  std::vector<BYTE> andDib;  // one bit, black then white

  bool Transparent(int x, int y) const;  // the AND bit; top-down coordinates
  // The XOR image's colour at (x, y), top-down.
  RGBQUAD Colour(int x, int y) const;
};

class CursorIcons {
 public:
  HICON Load(HINSTANCE instance, LPCSTR name, bool cursor);
  // Monochrome planes in the device format: rows of whole words, top first.
  HCURSOR CreateCursor(HINSTANCE owner, int xHot, int yHot, int width, int height,
                       const void* andBits, const void* xorBits);
  HICON CreateIcon(HINSTANCE owner, int width, int height, BYTE planes, BYTE bitsPixel,
                   const void* andBits, const void* xorBits);
  bool Destroy(HICON h);
  const CursorIcon* Find(HICON h) const;
  size_t Count() const { return handles_.size(); }

  // The cursor shown; Set returns the one shown before.
  HCURSOR Current() const { return current_; }
  HCURSOR Set(HCURSOR h);
  // The cursor the display backend shows; called when it changes, with
  // none while ShowCursor's count hides it.
  std::function<void(HCURSOR)> sink;
  void SetHidden(bool hidden);
  bool Hidden() const { return hidden_; }
  // What the backend should show now: none while hidden.
  HCURSOR Shown() const { return hidden_ ? HCURSOR() : current_; }

  // Everything the module made or loaded goes with it.
  void UnloadModule(HINSTANCE module);

  // The system cursor with this IDC_ id (what DefWindowProc shows).
  HCURSOR Standard(LPCSTR idc) { return Load(HINSTANCE(), idc, true); }

 private:
  HICON Add(CursorIcon icon);
  using Key = std::tuple<WORD, bool, std::string>;  // instance, cursor, name or "#id"
  std::map<Key, HICON> loaded_;
  std::set<WORD> handles_;  // every live picture
  HCURSOR current_;
  bool hidden_ = false;
};

// Draws the picture with its top-left corner at (x, y) of the DC: the mask
// ANDed, then the image XORed.
bool DrawCursorIcon(HDC dc, int x, int y, const CursorIcon& icon);

}  // namespace w16::user

#endif  // W16_SRC_USER_CURSOR_ICON_H
