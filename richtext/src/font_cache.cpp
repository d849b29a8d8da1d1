// The font cache: up to 8 fonts, keyed by the numeric arguments of
// CreateFont and the face, each with a count of the device contexts it is
// selected into. It has levels; the fonts live while one is open.
#include <texlo.h>

#include <array>
#include <cstring>

#include "font_cache.h"
#include "testing_seams.h"

namespace texlo {
namespace {

constexpr int kCachedFonts = 8;

struct FontKey {
  std::array<int, 13> numbers;
  char face[32];
  bool operator==(const FontKey& o) const {
    return numbers == o.numbers && std::memcmp(face, o.face, sizeof face) == 0;
  }
};

struct CachedFont {
  HFONT font;
  FontKey key;
  int selected;
};

struct FontCache {
  int levels = 0;
  int count = 0;
  CachedFont fonts[kCachedFonts];
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

CachedFont* Find(HGDIOBJ object) {
  FontCache& c = Cache();
  if (!object) return nullptr;
  for (int i = 0; i < c.count; ++i)
    if (HGDIOBJ(c.fonts[i].font) == object) return &c.fonts[i];
  return nullptr;
}

int FirstUnselected() {
  FontCache& c = Cache();
  for (int i = 0; i < c.count; ++i)
    if (c.fonts[i].selected == 0) return i;
  return -1;
}

void Remove(int i) {
  FontCache& c = Cache();
  DeleteObject(c.fonts[i].font);
  for (int j = i; j + 1 < c.count; ++j) c.fonts[j] = c.fonts[j + 1];
  --c.count;
}

HFONT Create(const FontKey& k) {
  const auto& n = k.numbers;
  return CreateFont(n[0], n[1], n[2], n[3], n[4], BYTE(n[5]), BYTE(n[6]), BYTE(n[7]), BYTE(n[8]),
                    BYTE(n[9]), BYTE(n[10]), BYTE(n[11]), BYTE(n[12]), k.face);
}

// Deletes every cached font, the last one first; true when there was one.
bool DeleteAll() {
  FontCache& c = Cache();
  const bool any = c.count > 0;
  while (c.count > 0) {
    DeleteObject(c.fonts[c.count - 1].font);
    --c.count;
  }
  return any;
}

}  // namespace

HFONT MakeFont(RTFTextState& ts, short angle) {
  if (ts.fontSize == 0) ts.fontSize = 24;
  FontKey key{};
  const int escapement = 3600 - angle;
  key.numbers = {-HALFPITCHTOLP(0, ts.fontSize),
                 0,
                 escapement,
                 escapement,
                 (ts.style & RTFS_BOLD) ? 700 : 400,
                 (ts.style & RTFS_ITALIC) ? 1 : 0,
                 (ts.style & RTFS_UNDERLINE) ? 1 : 0,
                 0,
                 0,
                 4,
                 16,
                 2,
                 ts.pitchAndFamily};
  std::memcpy(key.face, ts.face, sizeof key.face);
  key.face[sizeof key.face - 1] = 0;

  FontCache& c = Cache();
  if (c.levels == 0) return Create(key);
  for (int i = 0; i < c.count; ++i)
    if (c.fonts[i].key == key) return c.fonts[i].font;
  HFONT font = Create(key);
  // Fonts the cache holds but nobody uses make room for one that could not
  // be made.
  for (int i; !font && (i = FirstUnselected()) >= 0;) {
    Remove(i);
    font = Create(key);
  }
  if (!font) return font;
  if (c.count < kCachedFonts) {
    c.fonts[c.count++] = {font, key, 0};
  } else if (int i = FirstUnselected(); i >= 0) {
    DeleteObject(c.fonts[i].font);
    c.fonts[i] = {font, key, 0};
  }
  return font;
}

HGDIOBJ SelectFont(HDC dc, HGDIOBJ object) {
  HGDIOBJ old = SelectObject(dc, object);
  if (old) {
    if (CachedFont* in = Find(object)) ++in->selected;
    if (CachedFont* out = Find(old)) --out->selected;
  }
  return old;
}

void DeleteFont(HFONT font) {
  if (font && !Find(font)) DeleteObject(font);
}

namespace testing {

int FontCacheLevels() { return Cache().levels; }
int CachedFonts() { return Cache().count; }
int SelectedCachedFonts() {
  int n = 0;
  for (int i = 0; i < Cache().count; ++i) n += Cache().fonts[i].selected != 0;
  return n;
}
bool IsCachedFont(HFONT font) { return Find(font) != nullptr; }
void ResetFontCache() {
  DeleteAll();
  Cache().levels = 0;
}

}  // namespace testing
}  // namespace texlo

extern "C" {

short RTFINITFONTCACHE(void) {
  texlo::FontCache& c = texlo::Cache();
  if (c.levels++ == 0) c.count = 0;
  return 0;
}

short RTFTERMFONTCACHE(void) {
  texlo::FontCache& c = texlo::Cache();
  if (c.levels == 0) return 0;
  if (--c.levels > 0) return 0;
  return texlo::DeleteAll() ? -1 : 0;
}

}  // extern "C"
