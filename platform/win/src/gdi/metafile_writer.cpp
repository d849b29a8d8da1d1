/*
 * Builds a metafile in memory as little-endian 16-bit words, one record per call, behind a header
 * that Finish fills in last. Begin opens a record and leaves room for its size, helpers append the
 * parameters, and End goes back to write the size. They share one buffer and one failure flag: the
 * first allocation that throws sets the flag, after which Begin refuses and the append helpers do
 * nothing, so callers need no check between words. Create and delete records must change the slot
 * table in step with the file, or slot numbers would not match at playback.
 */
#include "gdi/metafile_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace w16::gdi {

namespace {

constexpr size_t kMaxCount = 32767;  // counts are 16-bit signed in the file
constexpr WORD kRegionObjectType = 6;
// Eleven words, those CreateRegion writes ahead of its first band: two words, a double word, three
// words and the four sides of the box.
constexpr size_t kRegionHeaderBytes = 22;

// Gives a view, not a copy, so the text must outlive its use.
std::span<const uint8_t> AsBytes(std::string_view s) noexcept {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

MetafileWriter::MetafileWriter() noexcept {
  try {
    // Reserves the header as zeros so that records can follow at once; its totals are known only
    // in Finish.
    bytes_.assign(kMetaHeaderBytes, 0);
  } catch (...) {
    failed_ = true;
  }
}

bool MetafileWriter::Begin(WORD function) noexcept {
  if (failed_) return false;
  // There is one start position, so records cannot nest: End must close one before the next Begin.
  recordStart_ = bytes_.size();
  Dword(0);  // the size, patched by End
  Word(function);
  return !failed_;
}

void MetafileWriter::Word(WORD w) noexcept {
  if (failed_) return;
  try {
    // Low byte first on any host: 0x1234 is stored as 34 12.
    bytes_.push_back(uint8_t(w & 0xFF));
    bytes_.push_back(uint8_t(w >> 8));
  } catch (...) {
    failed_ = true;
  }
}

void MetafileWriter::Raw(std::span<const uint8_t> b) noexcept {
  if (failed_) return;
  try {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    // Three bytes take up four in the file. The padding is not counted here, so callers write the
    // true length themselves.
    if (b.size() % 2) bytes_.push_back(0);
  } catch (...) {
    failed_ = true;
  }
}

void MetafileWriter::End() noexcept {
  // After a failure the record may be cut short, even inside its size field, so patching it could
  // write past the buffer.
  if (failed_) return;
  // The size counts the whole record, its own two words and the function word included: a record
  // without parameters is 3 words, one with a single value 4.
  size_t words = (bytes_.size() - recordStart_) / 2;
  if (words > std::numeric_limits<DWORD>::max()) {
    failed_ = true;
    return;
  }
  DWORD size = DWORD(words);
  uint8_t* p = bytes_.data() + recordStart_;
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(size >> (8 * i));
  maxRecordWords_ = std::max(maxRecordWords_, size);
}

void MetafileWriter::Colour(WORD function, COLORREF c) noexcept {
  if (!Begin(function)) return;
  Dword(c);
  End();
}

void MetafileWriter::Value(WORD function, int v) noexcept {
  if (!Begin(function)) return;
  Short(v);
  End();
}

void MetafileWriter::Point(WORD function, int x, int y) noexcept {
  if (!Begin(function)) return;
  Short(y);
  Short(x);
  End();
}

void MetafileWriter::Box(WORD function, int l, int t, int r, int b) noexcept {
  if (!Begin(function)) return;
  Short(b);
  Short(r);
  Short(t);
  Short(l);
  End();
}

void MetafileWriter::Radial(WORD function, int l, int t, int r, int b, int x1, int y1, int x2,
                            int y2) noexcept {
  if (!Begin(function)) return;
  Short(y2);
  Short(x2);
  Short(y1);
  Short(x1);
  Short(b);
  Short(r);
  Short(t);
  Short(l);
  End();
}

void MetafileWriter::PointColour(WORD function, int x, int y, COLORREF c) noexcept {
  if (!Begin(function)) return;
  Dword(c);
  Short(y);
  Short(x);
  End();
}

void MetafileWriter::Index(WORD function, WORD slot) noexcept {
  // The slot is written without asking the table, so a caller must not pass on the kNoSlot it got
  // from a failed create.
  if (!Begin(function)) return;
  Word(slot);
  End();
}

void MetafileWriter::SaveDC() noexcept {
  if (!Begin(META_SAVEDC)) return;
  End();
}

void MetafileWriter::SelectClipRegion(WORD regionSlot) noexcept {
  Index(META_SELECTCLIPREGION, regionSlot);
}

void MetafileWriter::ClearClipRegion() noexcept {
  // Only the length tells this from SelectClipRegion: 3 words here, 4 with a slot.
  if (!Begin(META_SELECTCLIPREGION)) return;
  End();
}

bool MetafileWriter::Poly(WORD function, std::span<const POINT> points) noexcept {
  // Checked before Begin so that a refused list leaves no partial record. It does not set failed_,
  // and recording goes on. An empty list passes and is written with a count of 0.
  if (points.size() > kMaxCount) return false;
  if (!Begin(function)) return false;
  Word(WORD(points.size()));
  for (const POINT& p : points) {
    // Here x comes before y, the reverse of Point.
    Short(p.x);
    Short(p.y);
  }
  End();
  return !failed_;
}

void MetafileWriter::PatBlt(int x, int y, int w, int h, DWORD rop) noexcept {
  if (!Begin(META_PATBLT)) return;
  Dword(rop);
  Short(h);
  Short(w);
  Short(y);
  Short(x);
  End();
}

void MetafileWriter::TextOut(int x, int y, std::string_view text) noexcept {
  // Cut before the count is written, so that the count and the bytes agree. Five characters give a
  // count of 5 and three words of text.
  text = text.substr(0, std::min(text.size(), kMaxCount));
  if (!Begin(META_TEXTOUT)) return;
  Word(WORD(text.size()));
  Raw(AsBytes(text));
  Short(y);
  Short(x);
  End();
}

void MetafileWriter::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text,
                                std::span<const int> dx) noexcept {
  text = text.substr(0, std::min(text.size(), kMaxCount));
  // The rectangle is in the record exactly when an option is set, and
  // without one there is nothing to opaque or clip to.
  options &= UINT(ETO_OPAQUE | ETO_CLIPPED);
  // Dropping the options also keeps the code below from reading through a null rect, as withRect
  // follows from them.
  if (!rect) options = 0;
  bool withRect = options != 0;
  if (!Begin(META_EXTTEXTOUT)) return;
  Short(y);
  Short(x);
  Word(WORD(text.size()));
  Word(WORD(options));
  if (withRect) {
    Short(rect->left);
    Short(rect->top);
    Short(rect->right);
    Short(rect->bottom);
  }
  Raw(AsBytes(text));
  // The record has either no advances or exactly one per byte of the text left after the cut. With
  // 3 characters and 2 advances the third is written as 0; surplus advances are dropped.
  if (!dx.empty())
    for (size_t i = 0; i < text.size(); ++i) Short(i < dx.size() ? dx[i] : 0);
  End();
}

void MetafileWriter::FillRegion(WORD regionSlot, WORD brushSlot) noexcept {
  if (!Begin(META_FILLREGION)) return;
  Word(regionSlot);
  Word(brushSlot);
  End();
}

void MetafileWriter::Dib(const MetaDib& dib) noexcept {
  if (failed_) return;
  try {
    // Info and bits must stay adjacent, so they are not sent through Raw, which would pad each of
    // them; only the total is evened out.
    bytes_.insert(bytes_.end(), dib.info.begin(), dib.info.end());
    bytes_.insert(bytes_.end(), dib.bits.begin(), dib.bits.end());
    if (dib.Bytes() % 2) bytes_.push_back(0);
  } catch (...) {
    failed_ = true;
  }
}

void MetafileWriter::DibBitBlt(int xd, int yd, int w, int h, int xs, int ys, DWORD rop,
                               const MetaDib& dib) noexcept {
  if (!Begin(META_DIBBITBLT)) return;
  Dword(rop);
  Short(ys);
  Short(xs);
  Short(h);
  Short(w);
  Short(yd);
  Short(xd);
  Dib(dib);
  End();
}

void MetafileWriter::DibStretchBlt(int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                                   DWORD rop, const MetaDib& dib) noexcept {
  if (!Begin(META_DIBSTRETCHBLT)) return;
  Dword(rop);
  Short(hs);
  Short(ws);
  Short(ys);
  Short(xs);
  Short(hd);
  Short(wd);
  Short(yd);
  Short(xd);
  Dib(dib);
  End();
}

void MetafileWriter::StretchDib(int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                                UINT usage, DWORD rop, const MetaDib& dib) noexcept {
  if (!Begin(META_STRETCHDIB)) return;
  Dword(rop);
  // The colour usage sits between the raster operation and the source size; DibStretchBlt has no
  // such word.
  Word(WORD(usage));
  Short(hs);
  Short(ws);
  Short(ys);
  Short(xs);
  Short(hd);
  Short(wd);
  Short(yd);
  Short(xd);
  Dib(dib);
  End();
}

void MetafileWriter::SetDibToDevice(int xd, int yd, int w, int h, int xs, int ys, UINT startScan,
                                    UINT numScans, UINT usage, const MetaDib& dib) noexcept {
  if (!Begin(META_SETDIBTODEV)) return;
  Word(WORD(usage));
  // Clamped because a plain cast would wrap: 70000 scans become 65535, not 4464.
  Word(WORD(std::min<UINT>(numScans, 0xFFFF)));
  Word(WORD(std::min<UINT>(startScan, 0xFFFF)));
  Short(ys);
  Short(xs);
  Short(h);
  Short(w);
  Short(yd);
  Short(xd);
  Dib(dib);
  End();
}

void MetafileWriter::Entries(std::span<const PALETTEENTRY> entries) noexcept {
  // Callers must keep the count within 16 bits, as the cast would otherwise drop its high part
  // while every entry was still written.
  Word(WORD(entries.size()));
  for (const PALETTEENTRY& e : entries) {
    // Two words per entry put the bytes in the order red, green, blue, flags: red 0x10 and green
    // 0x20 make 0x2010, stored as 10 20.
    Word(WORD(e.peRed | (e.peGreen << 8)));
    Word(WORD(e.peBlue | (e.peFlags << 8)));
  }
}

WORD MetafileWriter::TakeSlot() noexcept {
  if (failed_) return kNoSlot;
  // A full table gives kNoSlot without setting failed_, so other recording can go on. The table's
  // limit is kNoSlot itself, so a real slot never equals it.
  return slots_.Take().value_or(kNoSlot);
}

WORD MetafileWriter::Created(WORD slot) noexcept {
  End();
  // On failure the slot is not given back. Nothing more is recorded by then, and Finish clears the
  // table.
  return failed_ ? kNoSlot : slot;
}

WORD MetafileWriter::CreatePalette(std::span<const PALETTEENTRY> entries) noexcept {
  // Refused before a slot is taken; a slot without a create record would shift the numbering
  // against the player's table.
  if (entries.empty() || entries.size() > 0xFFFF) return kNoSlot;
  WORD slot = TakeSlot();
  if (slot == kNoSlot || !Begin(META_CREATEPALETTE)) return kNoSlot;
  Word(kMetaVersion);
  Entries(entries);
  return Created(slot);
}

void MetafileWriter::RealizePalette() noexcept {
  if (!Begin(META_REALIZEPALETTE)) return;
  End();
}

void MetafileWriter::SetPalEntries(UINT start, std::span<const PALETTEENTRY> entries) noexcept {
  // Out-of-range calls are dropped without a record and without setting failed_.
  if (entries.size() > 0xFFFF || start > 0xFFFF) return;
  if (!Begin(META_SETPALENTRIES)) return;
  Word(WORD(start));
  Entries(entries);
  End();
}

WORD MetafileWriter::CreatePenIndirect(const MetaPen& pen) noexcept {
  WORD slot = TakeSlot();
  if (slot == kNoSlot || !Begin(META_CREATEPENINDIRECT)) return kNoSlot;
  Word(pen.style);
  Short(pen.width);
  // The width is stored as a point, of which only x matters.
  Short(0);
  Dword(pen.color);
  return Created(slot);
}

WORD MetafileWriter::CreateBrushIndirect(const MetaBrush& brush) noexcept {
  WORD slot = TakeSlot();
  if (slot == kNoSlot || !Begin(META_CREATEBRUSHINDIRECT)) return kNoSlot;
  Word(brush.style);
  Dword(brush.color);
  Word(brush.hatch);
  return Created(slot);
}

WORD MetafileWriter::CreateFontIndirect(const LOGFONT& f) noexcept {
  WORD slot = TakeSlot();
  if (slot == kNoSlot || !Begin(META_CREATEFONTINDIRECT)) return kNoSlot;
  Short(f.lfHeight);
  Short(f.lfWidth);
  Short(f.lfEscapement);
  Short(f.lfOrientation);
  Short(f.lfWeight);
  // Pairs of byte fields share a word, the first in the low byte, so the file keeps them in
  // LOGFONT order.
  Word(WORD(f.lfItalic | (f.lfUnderline << 8)));
  Word(WORD(f.lfStrikeOut | (f.lfCharSet << 8)));
  Word(WORD(f.lfOutPrecision | (f.lfClipPrecision << 8)));
  Word(WORD(f.lfQuality | (f.lfPitchAndFamily << 8)));
  // The face always ends in a NUL within its 32 bytes, whatever the caller's
  // array held after the name.
  uint8_t face[LF_FACESIZE] = {};
  size_t n = strnlen(f.lfFaceName, LF_FACESIZE - 1);
  std::memcpy(face, f.lfFaceName, n);
  // All 32 bytes go out whatever the name's length, making the record 28 words: 3 of prefix, 5
  // numbers, 4 byte pairs and 16 for the face.
  Raw(face);
  return Created(slot);
}

WORD MetafileWriter::CreatePatternBrush(WORD style, UINT usage, const MetaDib& dib) noexcept {
  WORD slot = TakeSlot();
  if (slot == kNoSlot || !Begin(META_DIBCREATEPATTERNBRUSH)) return kNoSlot;
  Word(style);
  // A bitmap brush ignores the caller's usage and is written with RGB colours.
  Word(WORD(style == kMetaBrushPattern ? DIB_RGB_COLORS : usage));
  Dib(dib);
  return Created(slot);
}

// The region object: a 22-byte header (next in chain, type 6, object count,
// size, scan count, largest scan, bounding box) and then one scan per band:
// {count of x values, top, bottom, left/right pairs, the count again}. Tops
// are inclusive, bottoms and rights exclusive.
WORD MetafileWriter::CreateRegion(std::span<const RECT> rects) noexcept {
  // Indexes into rects, so the bands hold no coordinates of their own.
  struct Band {
    size_t first, count;
  };
  std::vector<Band> bands;
  RECT box{0, 0, 0, 0};
  try {
    // Joins only neighbours with equal top and bottom, hence the need for sorted input. Rectangles
    // (0,0,10,5), (20,0,30,5) and (0,5,10,9) give the bands {0, 2} and {2, 1}.
    for (size_t i = 0; i < rects.size();) {
      size_t j = i;
      while (j < rects.size() && rects[j].top == rects[i].top && rects[j].bottom == rects[i].bottom)
        ++j;
      bands.push_back({i, j - i});
      i = j;
    }
  } catch (...) {
    failed_ = true;
    return kNoSlot;
  }
  if (bands.size() > kMaxCount) return kNoSlot;
  size_t bytes = kRegionHeaderBytes;
  size_t maxScan = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    // Starting from the first rectangle keeps the origin out of the box: a lone (10,10,20,20) must
    // not grow to begin at 0,0. With no rectangles the box stays zero and the region has no bands.
    if (i == 0) box = r;
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  for (const Band& b : bands) {
    // The scan stores x values, two per rectangle, so a band can hold at most 16383 rectangles.
    if (b.count * 2 > kMaxCount) return kNoSlot;
    // Four fixed words (count, top, bottom, count) and two words per rectangle. Bands of 2 and 1
    // rectangles give 22 + 16 + 12 = 50 bytes.
    bytes += 8 + 4 * b.count;
    maxScan = std::max(maxScan, b.count * 2);
  }

  // Taken only after the size checks, so a refused region uses up no slot.
  WORD slot = TakeSlot();
  if (slot == kNoSlot || !Begin(META_CREATEREGION)) return kNoSlot;
  Word(0);
  Word(kRegionObjectType);
  Dword(0);
  // This field is a single word and is capped; from 2729 bands of one rectangle on, the real size
  // is larger. The record's own size from End stays exact.
  Word(WORD(std::min<size_t>(bytes, 0x7FFF)));
  Word(WORD(bands.size()));
  Word(WORD(maxScan));
  Short(box.left);
  Short(box.top);
  Short(box.right);
  Short(box.bottom);
  for (const Band& b : bands) {
    Word(WORD(b.count * 2));
    Short(rects[b.first].top);
    Short(rects[b.first].bottom);
    for (size_t k = 0; k < b.count; ++k) {
      Short(rects[b.first + k].left);
      Short(rects[b.first + k].right);
    }
    Word(WORD(b.count * 2));
  }
  return Created(slot);
}

void MetafileWriter::DeleteObject(WORD slot) noexcept {
  if (!SlotInUse(slot) || !Begin(META_DELETEOBJECT)) return;
  Word(slot);
  End();
  // Freed after its record is written, so the next create can reuse the slot only behind the
  // delete, as the player will see it.
  slots_.Free(slot);
}

std::vector<uint8_t> MetafileWriter::Finish() noexcept {
  // The EOF record must be in place before the totals below are taken, since it counts towards the
  // file size.
  if (Begin(META_EOF)) End();
  std::vector<uint8_t> out;
  if (!failed_ && bytes_.size() / 2 <= std::numeric_limits<DWORD>::max()) {
    uint8_t* h = bytes_.data();
    auto put = [&](size_t at, DWORD v, int n) {
      for (int i = 0; i < n; ++i) h[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(0, kMetaMemory, 2);
    put(2, kMetaHeaderWords, 2);
    put(4, kMetaVersion, 2);
    put(6, DWORD(bytes_.size() / 2), 4);
    // The highest number of slots ever used, not those still live, because a player needs room for
    // them all.
    put(10, DWORD(slots_.HighWater()), 2);
    put(12, maxRecordWords_, 4);
    put(16, 0, 2);
    out.swap(bytes_);
  }
  bytes_.clear();
  slots_.Clear();
  maxRecordWords_ = 0;
  // Cleared before the new header is reserved, so that the flag then speaks only for the next
  // recording.
  failed_ = false;
  try {
    bytes_.assign(kMetaHeaderBytes, 0);
  } catch (...) {
    failed_ = true;
  }
  return out;
}

}  // namespace w16::gdi
