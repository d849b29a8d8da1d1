/*
 * Builds cursor and icon pictures from resources or from raw device bits, and keeps, draws and
 * destroys them. Both sources end in the same form, two packed DIBs of equal size, so reading a
 * pixel and drawing need no knowledge of where a picture came from. Add enters each picture in the
 * USER handle table and in the set of live handles, while Load also remembers the handle by
 * module, kind and name, so a second request gets the same one. Destroy has to keep all three in
 * step and clear the current cursor if it was the one destroyed.
 */
#include "user/cursor_icon.h"

#include "gdi/gdi_seams.h"
#include "gdi/palette_system.h"
#include "kernel/res_icon.h"
#include "user/user_system.h"

#include <w16/diag.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>

namespace w16::user {
namespace {

// The size of a BITMAPINFOHEADER, and so the offset of the colour table in each DIB here. In a
// mask two colours of four bytes follow, so its bits start at 48.
constexpr DWORD kInfoHeader = 40;

// Bytes in a DIB row, rounded up to whole double words: at one bit a pixel, 32 pixels take 4 bytes
// and 33 take 8.
DWORD Stride(int width, int bits) { return DWORD((width * bits + 31) / 32 * 4); }

// The low byte goes first, the order a DIB has in memory; Get16 and Get32 read it back the same
// way.
void Put16(std::vector<BYTE>& b, WORD v) {
  b.push_back(BYTE(v));
  b.push_back(BYTE(v >> 8));
}
void Put32(std::vector<BYTE>& b, DWORD v) {
  for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i)));
}
DWORD Get32(const std::vector<BYTE>& b, size_t at) {
  return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}
WORD Get16(const std::vector<BYTE>& b, size_t at) { return WORD(b[at] | b[at + 1] << 8); }

// A BITMAPINFOHEADER and colour table, written field by field.
std::vector<BYTE> DibHeader(int width, int height, int bits, std::span<const RGBQUAD> colours) {
  std::vector<BYTE> b;
  Put32(b, kInfoHeader);
  Put32(b, DWORD(width));
  // A positive height marks the rows as bottom first, which the pixel readers rely on.
  Put32(b, DWORD(height));
  Put16(b, 1);
  Put16(b, WORD(bits));
  Put32(b, 0);
  Put32(b, Stride(width, bits) * DWORD(height));
  Put32(b, 0);
  Put32(b, 0);
  // The count of colours is written out, so TableBytes can find where the bits begin. It is 0 for
  // 24-bit images, which have no table.
  Put32(b, DWORD(colours.size()));
  Put32(b, 0);
  for (const RGBQUAD& c : colours) {
    b.push_back(c.rgbBlue);
    b.push_back(c.rgbGreen);
    b.push_back(c.rgbRed);
    b.push_back(0);
  }
  return b;
}

// Black comes first, so a 0 bit is black and a 1 bit white. The AND and XOR drawing depends on
// this order.
constexpr RGBQUAD kMono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

// A one-bit mask DIB from bottom-up rows of `stride` bytes.
std::vector<BYTE> MaskDib(int width, int height, std::span<const BYTE> rows) {
  std::vector<BYTE> b = DibHeader(width, height, 1, kMono);
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// Device-format rows (whole words, top first) as DIB rows (whole double
// words, bottom first).
std::vector<BYTE> FromDeviceRows(const BYTE* bits, int width, int height, int bitsPixel) {
  const size_t in = size_t((width * bitsPixel + 15) / 16 * 2);
  const size_t out = Stride(width, bitsPixel);
  // The zeros serve as padding where a device row is shorter. A 16-pixel mono row has 2 bytes
  // coming in and 4 going out, so its last 2 stay 0. With a height of 32, output row 0 is taken
  // from input row 31.
  std::vector<BYTE> rows(out * size_t(height), 0);
  for (int y = 0; y < height; ++y)
    std::copy_n(bits + in * size_t(height - 1 - y), std::min(in, out),
                rows.begin() + ptrdiff_t(out * size_t(y)));
  return rows;
}

// The bit count lies at offset 14 and the number of colours used at 32. Up to 8 bits, a count of 0
// means a full table: 4 bits give 16 colours, or 64 bytes.
size_t TableBytes(const std::vector<BYTE>& dib) {
  WORD bits = Get16(dib, 14);
  DWORD used = Get32(dib, 32);
  if (bits > 8) return size_t(used) * 4;
  return size_t(used ? used : 1u << bits) * 4;
}

// The bytes are copied out so that the block can be unlocked and freed at once. An empty result
// stands for failure at whichever step.
std::vector<BYTE> ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  std::vector<BYTE> out;
  HRSRC found = FindResource(instance, name, type);
  if (!found) return out;
  HGLOBAL block = LoadResource(instance, found);
  if (!block) return out;
  if (const auto* p = static_cast<const BYTE*>(LockResource(block))) {
    out.assign(p, p + SizeofResource(instance, found));
    GlobalUnlock(block);
  }
  FreeResource(block);
  return out;
}

// A pointer with nothing above its low 16 bits is a number, not an address, and must not be read
// as text. Number 5 becomes "#5", the same key as the text "#5". Names are put in upper case, so
// "Arrow" and "ARROW" share one entry.
std::string NameKey(LPCSTR name) {
  if ((reinterpret_cast<uintptr_t>(name) >> 16) == 0)
    return "#" + std::to_string(WORD(reinterpret_cast<uintptr_t>(name)));
  std::string s(name);
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool CursorIcon::Transparent(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return true;
  // Rows are stored bottom first, so y is turned round. Within a row the leftmost pixel is the
  // highest bit: x = 10 is byte 1, bit 0x20.
  size_t row = size_t(height - 1 - y) * Stride(width, 1);
  BYTE v = andDib[kInfoHeader + 8 + row + size_t(x / 8)];
  return (v & (0x80 >> (x % 8))) != 0;
}

RGBQUAD CursorIcon::Colour(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return RGBQUAD{};
  const int bits = Get16(xorDib, 14);
  const size_t table = TableBytes(xorDib);
  const BYTE* row =
      xorDib.data() + kInfoHeader + table + size_t(height - 1 - y) * Stride(width, bits);
  auto entry = [&](unsigned i) {
    // An index past the end of a short colour table gives black instead of reading pixel bytes as
    // a colour.
    if (kInfoHeader + size_t(i) * 4 + 4 > kInfoHeader + table) return RGBQUAD{};
    const BYTE* q = xorDib.data() + kInfoHeader + size_t(i) * 4;
    return RGBQUAD{q[0], q[1], q[2], 0};
  };
  switch (bits) {
    case 1:
      return entry((row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
      // Two pixels share a byte, the even x in the high half.
      return entry((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8:
      return entry(row[x]);
    default:
      return RGBQUAD{row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 0};
  }
}

HICON CursorIcons::Add(CursorIcon icon) {
  // A handle of 0 means the table took no picture, and it is not recorded as live.
  WORD h = System().table.Add(UserKind::Icon, std::make_shared<CursorIcon>(std::move(icon)));
  if (h) handles_.insert(h);
  return HICON(h);
}

const CursorIcon* CursorIcons::Find(HICON h) const {
  // Cursors and icons are stored as the same kind, so either handle is found here.
  return System().table.Peek<CursorIcon>(WORD(h), UserKind::Icon);
}

HICON CursorIcons::Load(HINSTANCE instance, LPCSTR name, bool cursor) {
  if (!name) return HICON();
  Key key{WORD(instance), cursor, NameKey(name)};
  if (auto it = loaded_.find(key); it != loaded_.end()) {
    // The remembered handle counts only while its picture is still in the table; otherwise the
    // entry is dropped and the resource read again.
    if (Find(it->second)) return it->second;
    loaded_.erase(it);
  }
  std::vector<BYTE> group = ResourceBytes(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
  if (group.empty()) return HICON();
  // The lookup hands out spans into these buffers, so they must outlive the parsing. When the
  // outer vector grows it moves the inner ones, and their bytes stay where they are.
  std::vector<std::vector<BYTE>> held;  // the images the directory names
  res::ImageLookup lookup = [&](WORD id) -> std::optional<std::span<const BYTE>> {
    held.push_back(ResourceBytes(instance, MAKEINTRESOURCE(id), cursor ? RT_CURSOR : RT_ICON));
    if (held.back().empty()) return std::nullopt;
    return std::span<const BYTE>(held.back());
  };
  std::string why;
  std::optional<std::vector<res::IconImage>> images;
  if (cursor) {
    if (auto c = res::CursorImages::Parse(group, lookup, &why)) images = std::move(c->images);
  } else if (auto i = res::IconImages::Parse(group, lookup, &why)) {
    images = std::move(i->images);
  }
  if (!images || images->empty()) {
    Log("%s resource %s: %s", cursor ? "cursor" : "icon", std::get<2>(key).c_str(), why.c_str());
    return HICON();
  }
  // Of the images parsed, the first one is used. Its XOR part is taken as a DIB already, while the
  // mask is bare rows and gets its header from MaskDib.
  res::IconImage& img = images->front();
  CursorIcon icon;
  icon.cursor = cursor;
  icon.width = img.width;
  icon.height = img.height;
  icon.hotSpot = img.hotSpot;
  icon.owner = instance;
  icon.shared = true;
  icon.xorDib = std::move(img.xorDib);
  icon.andDib = MaskDib(img.width, img.height, img.andMask);
  HICON h = Add(std::move(icon));
  // Failures are not remembered, so a later call tries again.
  if (h) loaded_[key] = h;
  return h;
}

HCURSOR CursorIcons::CreateCursor(HINSTANCE owner, int xHot, int yHot, int width, int height,
                                  const void* andBits, const void* xorBits) {
  if (!andBits || !xorBits || width <= 0 || height <= 0 || width > 256 || height > 256)
    return HCURSOR();
  CursorIcon c;
  c.cursor = true;
  c.width = width;
  c.height = height;
  // The hot spot is kept inside the picture: an x of 40 in a width of 32 becomes 31.
  c.hotSpot = POINT{std::clamp(xHot, 0, width - 1), std::clamp(yHot, 0, height - 1)};
  c.owner = owner;
  std::vector<BYTE> x = FromDeviceRows(static_cast<const BYTE*>(xorBits), width, height, 1);
  c.xorDib = DibHeader(width, height, 1, kMono);
  c.xorDib.insert(c.xorDib.end(), x.begin(), x.end());
  c.andDib =
      MaskDib(width, height, FromDeviceRows(static_cast<const BYTE*>(andBits), width, height, 1));
  return HCURSOR(WORD(Add(std::move(c))));
}

HICON CursorIcons::CreateIcon(HINSTANCE owner, int width, int height, BYTE planes, BYTE bitsPixel,
                              const void* andBits, const void* xorBits) {
  if (!andBits || !xorBits || width <= 0 || height <= 0 || width > 256 || height > 256 ||
      planes != 1 || (bitsPixel != 1 && bitsPixel != 4 && bitsPixel != 8 && bitsPixel != 24))
    return HICON();
  CursorIcon c;
  c.width = width;
  c.height = height;
  c.owner = owner;
  // Device values name colours of the screen: the statics for four bits, the
  // system palette for eight.
  std::vector<RGBQUAD> table;
  const gdi::SystemPalette& pal = gdi::ScreenPalette();
  if (bitsPixel == 1) {
    table.assign(std::begin(kMono), std::end(kMono));
  } else if (bitsPixel == 4) {
    // The 16 values stand for the first eight and the last eight palette entries, so value 7 is
    // entry 7 and value 8 is entry 248.
    static constexpr BYTE kStatic16[16] = {0,   1,   2,   3,   4,   5,   6,   7,
                                           248, 249, 250, 251, 252, 253, 254, 255};
    for (BYTE e : kStatic16) {
      auto rgb = pal.Colour(e);
      table.push_back(RGBQUAD{rgb.b, rgb.g, rgb.r, 0});
    }
  } else if (bitsPixel == 8) {
    for (int e = 0; e < 256; ++e) {
      auto rgb = pal.Colour(e);
      table.push_back(RGBQUAD{rgb.b, rgb.g, rgb.r, 0});
    }
  }
  std::vector<BYTE> x = FromDeviceRows(static_cast<const BYTE*>(xorBits), width, height, bitsPixel);
  c.xorDib = DibHeader(width, height, bitsPixel, table);
  c.xorDib.insert(c.xorDib.end(), x.begin(), x.end());
  // The mask has one bit a pixel whatever the depth of the image.
  c.andDib =
      MaskDib(width, height, FromDeviceRows(static_cast<const BYTE*>(andBits), width, height, 1));
  return Add(std::move(c));
}

bool CursorIcons::Destroy(HICON h) {
  const CursorIcon* c = Find(h);
  // The system's own pictures are shared by every program.
  if (!c || (c->shared && !c->owner)) return false;
  // The remembered name must go too, so that the next Load makes a new picture. A handle has one
  // entry at most, which lets the loop stop at the first.
  for (auto it = loaded_.begin(); it != loaded_.end(); ++it)
    if (it->second == h) {
      loaded_.erase(it);
      break;
    }
  handles_.erase(WORD(h));
  System().table.Remove(WORD(h));
  // Set accepts the empty handle without looking it up, and tells the sink if the cursor was
  // visible. The picture is gone by now, so c must not be used here.
  if (WORD(current_) == WORD(h)) Set(HCURSOR());
  return true;
}

HCURSOR CursorIcons::Set(HCURSOR h) {
  HCURSOR old = current_;
  // An empty handle is valid and means no cursor; another handle must name a live picture.
  if (WORD(h) && !Find(HICON(WORD(h)))) return old;
  current_ = h;
  // While hidden, the new cursor is just recorded; SetHidden passes it on when the cursor is shown
  // again.
  if (sink && !hidden_ && WORD(old) != WORD(h)) sink(h);
  return old;
}

void CursorIcons::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (sink) sink(Shown());
}

void CursorIcons::UnloadModule(HINSTANCE module) {
  if (!module) return;
  // The handles are gathered first because Destroy erases from handles_, which would break a loop
  // running over it.
  std::vector<WORD> going;
  for (WORD h : handles_)
    if (const CursorIcon* c = Find(HICON(h)); c && c->owner == module) going.push_back(h);
  for (WORD h : going) Destroy(HICON(h));
}

bool DrawCursorIcon(HDC dc, int x, int y, const CursorIcon& icon) {
  auto info = [](const std::vector<BYTE>& dib) {
    return reinterpret_cast<const BITMAPINFO*>(dib.data());
  };
  const BYTE* maskBits = icon.andDib.data() + kInfoHeader + 8;
  const BYTE* imageBits = icon.xorDib.data() + kInfoHeader + TableBytes(icon.xorDib);
  const int w = icon.width, h = icon.height;
  // The mask goes first: its black bits clear the screen to 0 and its white bits leave it as it
  // was. The XOR then puts the image's own colour on the cleared pixels, and on the others a black
  // image pixel changes nothing while a white one inverts.
  if (!StretchDIBits(dc, x, y, w, h, 0, 0, w, h, maskBits, info(icon.andDib), DIB_RGB_COLORS,
                     SRCAND))
    return false;
  return StretchDIBits(dc, x, y, w, h, 0, 0, w, h, imageBits, info(icon.xorDib), DIB_RGB_COLORS,
                       SRCINVERT) != 0;
}

}  // namespace w16::user
