/*
 * Checks a Windows metafile held in memory and turns its records into typed values for playing.
 * Opening checks the header, cuts the block to the size the header states, and then walks every
 * record up to EOF or the end of the data with a trial cursor, so a broken record is reported
 * before anything is played. Each step of a cursor frames one record by its size and hands the
 * parameters to a decoder, which reads them in sequence and fills the variant. The cursor also
 * keeps the object table's free slots, so records must be visited in order, from the start.
 * Decoded text, points, palettes and DIBs are views into the caller's bytes, not copies.
 */
#include "gdi/metafile_reader.h"

#include <algorithm>
#include <cstring>

namespace w16::gdi {

namespace {

// Fixed part of a region record before its scans: 10 bytes skipped, 2 for the scan count, 2 for
// the largest scan and 8 for the box.
constexpr size_t kRegionHeaderBytes = 22;

// Sequential reads from a record's parameters. Reading past the end gives 0
// and marks the parameters as short, which the caller turns into an error.
class Params {
 public:
  explicit Params(std::span<const uint8_t> p) noexcept : p_(p) {}
  WORD Word() noexcept {
    if (!Have(2)) return 0;
    WORD w = MetaWordAt(p_.data() + at_);
    at_ += 2;
    return w;
  }
  short Short() noexcept { return short(Word()); }
  // Low word first. The two reads are separate statements because their order decides which half
  // is which.
  DWORD Dword() noexcept {
    DWORD lo = Word();
    return lo | (DWORD(Word()) << 16);
  }
  // n bytes, then the pad byte that keeps the next field on a word.
  std::span<const uint8_t> Take(size_t n) noexcept {
    if (!Have(n)) return {};
    auto s = p_.subspan(at_, n);
    at_ += n;
    // A run of 5 bytes moves the position by 6. The min keeps at_ from passing the end, which the
    // subtractions in Have and Left rely on.
    if (n % 2) at_ += std::min<size_t>(1, p_.size() - at_);
    return s;
  }
  // Does not look at ok_ and never marks the parameters short, so callers that need the fixed
  // fields to be complete must test Ok() first.
  std::span<const uint8_t> Rest() noexcept {
    auto s = p_.subspan(at_);
    at_ = p_.size();
    return s;
  }
  size_t Left() const noexcept { return p_.size() - at_; }
  bool Ok() const noexcept { return ok_; }

 private:
  // Failure is sticky: after one short read every later Word, Dword or Take fails too, even if it
  // would fit. That lets a decoder read a whole run of fields and test Ok() once at the end.
  bool Have(size_t n) noexcept {
    if (!ok_ || p_.size() - at_ < n) {
      ok_ = false;
      return false;
    }
    return true;
  }
  std::span<const uint8_t> p_;
  size_t at_ = 0;
  bool ok_ = true;
};

std::optional<MetaHeader> HeaderFail(MetaReadError* error, MetaError code) noexcept {
  if (error) *error = {code, 0, 0};
  return std::nullopt;
}

// Records store the arguments of a call last one first, hence bottom before left. One statement
// per field fixes the order of the reads.
MetaBox ReadBox(Params& p) noexcept {
  MetaBox b;
  b.bottom = p.Short();
  b.right = p.Short();
  b.top = p.Short();
  b.left = p.Short();
  return b;
}

MetaPoint ReadPoint(Params& p) noexcept {
  MetaPoint pt;
  pt.y = p.Short();
  pt.x = p.Short();
  return pt;
}

// A DIB inside a record: the header checks of every DIB call, and the table
// and `rows` rows of bits within the record.
std::optional<DibHeader> CheckDib(std::span<const uint8_t> dib, UINT usage,
                                  std::optional<uint32_t> rows) noexcept {
  auto h = ParseDibHeader(dib, usage);
  if (!h) return h;
  // Without a row count the bits must cover the full height; with one, only that many rows have to
  // be present, but never more than the height.
  uint64_t r = rows ? *rows : uint64_t(h->height);
  if (r > uint64_t(h->height)) return std::nullopt;
  // Summed in 64 bits so that a large height and stride cannot wrap. With 48 bytes of header and
  // table and 8 rows of 4 bytes, the record must hold at least 80 bytes of DIB.
  if (h->HeaderAndTableBytes() + r * h->stride > dib.size()) return std::nullopt;
  return h;
}

}  // namespace

// No bounds check: i must be below Count(). Going through short extends the sign, so the bytes FF
// FF give -1 and not 65535.
POINT MetaPoints::At(size_t i) const noexcept {
  const uint8_t* p = data.data() + i * 4;
  return POINT{short(MetaWordAt(p)), short(MetaWordAt(p + 2))};
}

int MetaText::Dx(size_t i) const noexcept {
  // Covers both a text without advances and an index past the last one. With 6 bytes of advances,
  // i = 2 reads bytes 4 and 5, and i = 3 gives 0.
  if ((i + 1) * 2 > dx.size()) return 0;
  return short(MetaWordAt(dx.data() + i * 2));
}

// As with points, i must be below Count(); nothing is checked here.
PALETTEENTRY MetaPaletteEntries::At(size_t i) const noexcept {
  const uint8_t* p = data.data() + i * 4;
  return PALETTEENTRY{p[0], p[1], p[2], p[3]};
}

std::optional<MetaHeader> ReadMetaHeader(std::span<const uint8_t> block,
                                         MetaReadError* error) noexcept {
  // Cleared first, so after success the caller sees kNone whatever the struct held before.
  if (error) *error = {};
  if (block.size() < kMetaHeaderBytes) return HeaderFail(error, MetaError::kTruncated);
  const uint8_t* b = block.data();
  MetaHeader h;
  h.type = MetaWordAt(b);
  h.headerWords = MetaWordAt(b + 2);
  h.version = MetaWordAt(b + 4);
  h.sizeWords = MetaDwordAt(b + 6);
  h.objects = MetaWordAt(b + 10);
  h.maxRecordWords = MetaDwordAt(b + 12);
  h.parameters = MetaWordAt(b + 16);
  if (h.type != kMetaMemory && h.type != kMetaDisk) return HeaderFail(error, MetaError::kType);
  if (h.headerWords != kMetaHeaderWords) return HeaderFail(error, MetaError::kHeaderSize);
  if (h.version != kMetaVersion && h.version != kMetaVersionOld)
    return HeaderFail(error, MetaError::kVersion);
  // The doubling is done in 64 bits: 0x80000000 words would wrap to 0 bytes in 32 and pass. A
  // block longer than the stated size is accepted, and Open leaves the surplus out.
  if (h.sizeWords < kMetaHeaderWords || uint64_t(h.sizeWords) * 2 > block.size())
    return HeaderFail(error, MetaError::kSize);
  return h;
}

std::optional<MetafileReader> MetafileReader::Open(std::span<const uint8_t> block,
                                                   MetaReadError* error) noexcept {
  auto h = ReadMetaHeader(block, error);
  if (!h) return std::nullopt;
  MetafileReader reader(*h, block.first(size_t(h->sizeWords) * 2));
  // This cursor is only for the check. Each later call of Records() starts again with a fresh slot
  // table, so playing sees the same slot numbers as this pass.
  MetaCursor cursor = reader.Records();
  MetaRecord r;
  while (cursor.Next(r)) {
  }
  // EOF and the plain end of the data also stop the loop, but they leave the code at kNone.
  if (cursor.Error().code != MetaError::kNone) {
    if (error) *error = cursor.Error();
    return std::nullopt;
  }
  return reader;
}

// Returns false so that callers can report and leave in one statement. Setting done_ keeps the
// cursor stopped at the first error, and later calls of Next cannot replace it.
bool MetaCursor::Fail(MetaError code, size_t offset, WORD function) noexcept {
  error_ = {code, offset, function};
  done_ = true;
  return false;
}

// When this returns false, out may be untouched or half filled and must not be used.
bool MetaCursor::Next(MetaRecord& out) noexcept {
  if (done_) return false;
  size_t left = data_.size() - pos_;
  if (left == 0) {
    done_ = true;
    return false;
  }
  // Six bytes hold the size and the function. A shorter tail is an error, whereas no tail at all
  // is a normal end without an EOF record.
  if (left < 6) return Fail(MetaError::kRecordOverrun, pos_, 0);
  const uint8_t* p = data_.data() + pos_;
  DWORD size = MetaDwordAt(p);
  WORD function = MetaWordAt(p + 4);
  // Tested before the size checks, so the size field of an EOF record does not matter and bytes
  // after it are not visited.
  if (function == META_EOF) {
    done_ = true;
    return false;
  }
  if (size < kMetaRecordMinWords) return Fail(MetaError::kRecordSize, pos_, function);
  // The size counts the record's own 6 leading bytes, so it is compared with everything left from
  // pos_, again in 64 bits.
  if (uint64_t(size) * 2 > left) return Fail(MetaError::kRecordOverrun, pos_, function);
  out.offset = pos_;
  out.function = function;
  out.sizeWords = size;
  // A record of 3 words has no parameters. The minimum tested above keeps this subtraction from
  // going below zero.
  out.params = data_.subspan(pos_ + 6, size_t(size) * 2 - 6);
  out.call = MetaUnknown{};
  if (!Decode(out)) return false;
  // Steps by the stated size and not by what Decode consumed, so extra words behind the known
  // parameters are skipped.
  pos_ += size_t(size) * 2;
  return true;
}

// Fields must be read in file order. A case tests Ok() itself where a value is about to be used as
// a count, an index or a reason to take a slot; the others rely on the test after the switch.
bool MetaCursor::Decode(MetaRecord& r) noexcept {
  Params p(r.params);
  auto bad = [&](MetaError code) { return Fail(code, r.offset, r.function); };
  // A create record takes the lowest free slot, as recording gave it.
  auto create = [&](WORD& slot) {
    auto s = slots_.Take();
    // The 0 for a full table is only a filler: the false result makes the caller fail the record
    // with kObjectTable.
    slot = s.value_or(0);
    return s.has_value();
  };

  switch (r.function) {
    case META_SAVEDC:
    case META_REALIZEPALETTE:
      r.call = MetaNone{};
      break;
    case META_SETBKCOLOR:
    case META_SETTEXTCOLOR:
      r.call = MetaColour{p.Dword()};
      break;
    case META_SETBKMODE:
    case META_SETMAPMODE:
    case META_SETROP2:
    case META_SETPOLYFILLMODE:
    case META_SETSTRETCHBLTMODE:
    case META_SETTEXTALIGN:
    case META_RESTOREDC:
      // Read as signed because RestoreDC takes negative levels, such as -1 for the last saved
      // state.
      r.call = MetaValue{p.Short()};
      break;
    case META_SETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
    case META_OFFSETWINDOWORG:
    case META_MOVETO:
    case META_LINETO:
      r.call = ReadPoint(p);
      break;
    case META_RECTANGLE:
    case META_ELLIPSE:
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT:
      r.call = ReadBox(p);
      break;
    case META_ARC:
    case META_PIE: {
      MetaRadial a;
      // Arguments come last one first here too: the end point, the start point, then the box.
      a.y2 = p.Short();
      a.x2 = p.Short();
      a.y1 = p.Short();
      a.x1 = p.Short();
      a.box = ReadBox(p);
      r.call = a;
      break;
    }
    case META_SETPIXEL:
    case META_FLOODFILL: {
      MetaPointColour c;
      c.color = p.Dword();
      c.y = p.Short();
      c.x = p.Short();
      r.call = c;
      break;
    }
    case META_PATBLT: {
      MetaPatBlt b;
      b.rop = p.Dword();
      b.h = p.Short();
      b.w = p.Short();
      b.y = p.Short();
      b.x = p.Short();
      r.call = b;
      break;
    }
    case META_POLYLINE:
    case META_POLYGON: {
      short n = p.Short();
      // A negative count has to be refused before the cast to size_t, which would turn it into a
      // huge number. A count too large for the record makes Take fail and is caught after the
      // switch.
      if (!p.Ok() || n < 0) return bad(MetaError::kParameters);
      auto pts = p.Take(size_t(n) * 4);
      r.call = MetaPoints{pts};
      break;
    }
    case META_TEXTOUT: {
      MetaText t{};
      short n = p.Short();
      if (!p.Ok() || n < 0) return bad(MetaError::kParameters);
      auto s = p.Take(size_t(n));
      // A view into the record with no terminating NUL, so the length must go along with it.
      t.text = {reinterpret_cast<const char*>(s.data()), s.size()};
      t.y = p.Short();
      t.x = p.Short();
      r.call = t;
      break;
    }
    case META_EXTTEXTOUT: {
      MetaText t{};
      t.y = p.Short();
      t.x = p.Short();
      short n = p.Short();
      t.options = p.Word();
      if (!p.Ok() || n < 0) return bad(MetaError::kParameters);
      // These two option bits alone decide whether four words of rectangle precede the text.
      // Misjudging them would shift everything that follows.
      t.hasRect = (t.options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
      if (t.hasRect) {
        // This rectangle is stored left first, unlike the boxes that ReadBox takes.
        t.rect.left = p.Short();
        t.rect.top = p.Short();
        t.rect.right = p.Short();
        t.rect.bottom = p.Short();
      }
      auto s = p.Take(size_t(n));
      t.text = {reinterpret_cast<const char*>(s.data()), s.size()};
      // Advances are there only when the rest holds one per character.
      if (p.Ok() && n > 0 && p.Left() >= size_t(n) * 2) t.dx = p.Take(size_t(n) * 2);
      r.call = t;
      break;
    }
    case META_SELECTOBJECT:
    case META_DELETEOBJECT:
    case META_SELECTPALETTE:
    case META_PAINTREGION: {
      WORD i = p.Word();
      // A short read yields 0, which could pass as a valid index, so shortness is tested first.
      if (!p.Ok()) return bad(MetaError::kParameters);
      if (!CheckIndex(i)) return bad(MetaError::kObjectIndex);
      // Gives the slot back so that a later create record can take it. Left out, the slot numbers
      // would drift from those used in recording, or the table would seem full.
      if (r.function == META_DELETEOBJECT) slots_.Free(i);
      r.call = MetaIndex{i};
      break;
    }
    case META_SELECTCLIPREGION: {
      // Without a parameter the record clears the clip region.
      MetaClipRegion c{p.Left() >= 2, 0};
      if (c.hasRegion) {
        c.index = p.Word();
        if (!CheckIndex(c.index)) return bad(MetaError::kObjectIndex);
      }
      r.call = c;
      break;
    }
    case META_FILLREGION: {
      MetaFillRegion f;
      f.region = p.Word();
      f.brush = p.Word();
      if (!p.Ok()) return bad(MetaError::kParameters);
      if (!CheckIndex(f.region) || !CheckIndex(f.brush)) return bad(MetaError::kObjectIndex);
      r.call = f;
      break;
    }
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB:
    case META_SETDIBTODEV: {
      MetaDibDraw d{};
      // The two stretching records carry source extents of their own; the other two reuse the
      // destination's.
      bool stretch = r.function != META_DIBBITBLT && r.function != META_SETDIBTODEV;
      // A blit record of exactly its fixed size has no source: a reserved
      // word sits before the destination and the call is a pattern blit.
      bool blit = r.function == META_DIBBITBLT || r.function == META_DIBSTRETCHBLT;
      // The high byte of the function is the count of parameter words. META_DIBBITBLT is 0x0940,
      // so a size of 9 + 3 = 12 words means no source; META_DIBSTRETCHBLT is 0x0B41 and gives 14.
      bool noSource = blit && r.sizeWords == DWORD((r.function >> 8) + 3);
      UINT usage = DIB_RGB_COLORS;
      std::optional<uint32_t> rows;
      if (r.function == META_SETDIBTODEV) {
        d.usage = p.Word();
        d.numScans = p.Word();
        d.startScan = p.Word();
        // The usage tells CheckDib how to size the colour table, and numScans how many rows of
        // bits the record must hold.
        usage = d.usage;
        rows = d.numScans;
      } else {
        d.rop = p.Dword();
        if (r.function == META_STRETCHDIB) {
          d.usage = p.Word();
          usage = d.usage;
        }
      }
      if (stretch) {
        d.hs = p.Short();
        d.ws = p.Short();
      }
      d.ys = p.Short();
      d.xs = p.Short();
      if (noSource) p.Word();
      d.hd = p.Short();
      d.wd = p.Short();
      d.yd = p.Short();
      d.xd = p.Short();
      if (!stretch) {
        d.hs = d.hd;
        d.ws = d.wd;
      }
      // Has to come before Rest, which would hand out bytes even after a short read.
      if (!p.Ok()) return bad(MetaError::kParameters);
      if (!noSource) {
        d.dib = p.Rest();
        d.header = CheckDib(d.dib, usage, rows);
        if (!d.header) return bad(MetaError::kDib);
      }
      r.call = d;
      break;
    }
    case META_CREATEPALETTE:
    case META_SETPALENTRIES: {
      MetaPaletteEntries e;
      e.start = p.Word();
      WORD n = p.Word();
      e.data = p.Take(size_t(n) * 4);
      if (!p.Ok()) return bad(MetaError::kParameters);
      // Both records share one layout, but only creating a palette takes a slot.
      if (r.function == META_SETPALENTRIES) {
        r.call = e;
        break;
      }
      MetaCreatePalette c{0, e};
      if (!create(c.slot)) return bad(MetaError::kObjectTable);
      r.call = c;
      break;
    }
    case META_CREATEPENINDIRECT: {
      MetaCreatePen c{};
      c.pen.style = p.Word();
      c.pen.width = p.Short();
      // The unused y of the width point still has to be read, or the colour would start one word
      // early.
      p.Short();
      c.pen.color = p.Dword();
      if (!p.Ok()) return bad(MetaError::kParameters);
      if (!create(c.slot)) return bad(MetaError::kObjectTable);
      r.call = c;
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      MetaCreateBrush c{};
      c.brush.style = p.Word();
      c.brush.color = p.Dword();
      c.brush.hatch = p.Word();
      if (!p.Ok()) return bad(MetaError::kParameters);
      if (!create(c.slot)) return bad(MetaError::kObjectTable);
      r.call = c;
      break;
    }
    case META_CREATEFONTINDIRECT: {
      MetaCreateFont c{};
      LOGFONT& f = c.font;
      f.lfHeight = p.Short();
      f.lfWidth = p.Short();
      f.lfEscapement = p.Short();
      f.lfOrientation = p.Short();
      f.lfWeight = p.Short();
      auto bytes = p.Take(8);
      // On a short record Take returns an empty span, so this test must come before bytes is
      // indexed.
      if (!p.Ok()) return bad(MetaError::kParameters);
      f.lfItalic = bytes[0];
      f.lfUnderline = bytes[1];
      f.lfStrikeOut = bytes[2];
      f.lfCharSet = bytes[3];
      f.lfOutPrecision = bytes[4];
      f.lfClipPrecision = bytes[5];
      f.lfQuality = bytes[6];
      f.lfPitchAndFamily = bytes[7];
      // The face may be shorter than its 32 bytes or lack its NUL.
      auto face = p.Rest();
      // Copies at most LF_FACESIZE - 1 bytes, which leaves room for the NUL written below.
      size_t n = 0;
      while (n < face.size() && n < LF_FACESIZE - 1 && face[n] != 0) ++n;
      std::memcpy(f.lfFaceName, face.data(), n);
      f.lfFaceName[n] = 0;
      if (!create(c.slot)) return bad(MetaError::kObjectTable);
      r.call = c;
      break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      MetaCreatePatternBrush c{};
      c.style = p.Word();
      c.usage = p.Word();
      if (!p.Ok()) return bad(MetaError::kParameters);
      // Must precede CheckDib, because the usage affects the size of the colour table and so where
      // the bits start.
      if (c.style == kMetaBrushPattern) c.usage = DIB_RGB_COLORS;
      c.dib = p.Rest();
      auto h = CheckDib(c.dib, c.usage, std::nullopt);
      if (!h) return bad(MetaError::kDib);
      c.header = *h;
      if (!create(c.slot)) return bad(MetaError::kObjectTable);
      r.call = std::move(c);
      break;
    }
    case META_CREATEREGION: {
      MetaCreateRegion c{};
      p.Take(kRegionHeaderBytes - 12);  // next in chain, type, object count, size
      short scans = p.Short();
      p.Short();  // largest scan
      p.Take(8);  // bounding box, recomputed from the scans
      if (!p.Ok() || scans < 0) return bad(MetaError::kParameters);
      // push_back may throw and this function is noexcept, so an exception that got out would end
      // the process.
      try {
        for (short s = 0; s < scans; ++s) {
          short count = p.Short();
          short top = p.Short();
          short bottom = p.Short();
          // The count is the number of x values, which come in left and right pairs, so an odd one
          // is malformed.
          if (!p.Ok() || count < 0 || count % 2) return bad(MetaError::kParameters);
          auto xs = p.Take(size_t(count) * 2);
          short again = p.Short();
          // Each scan repeats its count at the end. A mismatch shows that the scan was not laid
          // out as its first count said.
          if (!p.Ok() || again != count) return bad(MetaError::kParameters);
          // A scan with the four values 10, 20, 30, 40 gives two rectangles, 10 to 20 and 30 to
          // 40, both from top to bottom. As count is even it is at most 32766, so k cannot
          // overflow.
          for (short k = 0; k < count; k += 2) {
            short left = short(MetaWordAt(xs.data() + size_t(k) * 2));
            short right = short(MetaWordAt(xs.data() + size_t(k) * 2 + 2));
            if (left < right && top < bottom) c.rects.push_back(RECT{left, top, right, bottom});
          }
        }
      } catch (...) {
        return bad(MetaError::kNoMemory);
      }
      if (!create(c.slot)) return bad(MetaError::kObjectTable);
      r.call = std::move(c);
      break;
    }
    default:
      // Returns without looking at the parameters: an unknown record is no error, and Next steps
      // over it by its size.
      r.call = MetaUnknown{};
      return true;
  }
  // The shared test for the cases that only read fields: any short read along the way ends up
  // here.
  if (!p.Ok()) return bad(MetaError::kParameters);
  return true;
}

}  // namespace w16::gdi
