// The worksheet object: its used extent, one object per non-empty column
// with the raw 16-byte cells, and one object per named region. The writer
// walks the used columns; the reader puts a chosen portion at a chosen
// place.
#include <tabrin.h>

#include <algorithm>
#include <cstring>

#include "kwb_internal.h"

namespace kwb {
namespace {

// Carries worksheet cells and regions between the worksheet library and the stream. WriteWorksheet
// opens the sheet object, sends each used column through WriteColumn, then lets the library call
// KWBPROCREGIONSOUT for the regions, which hands failures back in s->error. ReadWorksheet walks
// the same nesting with EnumTags: ProcDWTags takes the sheet's own tags and starts an inner walk
// with ProcColumns or ProcRegions. Cells pass through one ChunkBuffer in either direction. The
// request's source and target decide what lands where, and for a whole read the extent tag fills
// in source, so it must precede the columns.
constexpr WORD kMaxChunk = 4095;
constexpr WORD kEndOfColumns = 0x8A04;

// Cells move through a buffer of at most 4095 cells; when that cannot be
// had, a tenth fewer each time.
class ChunkBuffer {
 public:
  ChunkBuffer() {
    // The sizes tried run 4095, 3686, 3318 and so on; below ten cells the step is one, so the loop
    // reaches 0 and ends.
    for (cells_ = kMaxChunk; cells_; cells_ = WORD(cells_ - (cells_ / 10 ? cells_ / 10 : 1))) {
      handle_ = GlobalAlloc(GMEM_MOVEABLE, DWORD(cells_) * sizeof(DWCell));
      if (handle_) break;
    }
    if (handle_) data_ = static_cast<DWCell*>(GlobalLock(handle_));
  }
  ~ChunkBuffer() {
    if (handle_) {
      GlobalUnlock(handle_);
      GlobalFree(handle_);
    }
  }
  // A copy would unlock and free the same handle a second time.
  ChunkBuffer(const ChunkBuffer&) = delete;
  ChunkBuffer& operator=(const ChunkBuffer&) = delete;
  DWCell* data() const { return data_; }
  // Answers 0 when either the allocation or the lock failed. Callers check this before they start,
  // because the copy loops would not advance with a chunk of 0.
  WORD cells() const { return data_ ? cells_ : 0; }

 private:
  HGLOBAL handle_{};
  DWCell* data_ = nullptr;
  WORD cells_ = 0;
};

// Stores each word low byte first; out needs two bytes for every word.
void PutWords(BYTE* out, std::initializer_list<WORD> words) {
  for (WORD w : words) {
    *out++ = BYTE(w);
    *out++ = BYTE(w >> 8);
  }
}

WORD GetWord(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

WORD WriteColumn(Stream* s, HDW hdw, WORD column, WORD count, ChunkBuffer& buffer) {
  Object o;
  if (WORD e = OpenObject(s, &o, "", kColumnId, 0)) return e;
  if (WORD e = PutTag(s, kColumnNumberId, 3, kFlagMarked, &column, 2)) return e;
  // The tag announces all the cells at once, and the chunks below use that length up. With a full
  // buffer, 10,000 cells go as 4095, 4095 and 1810.
  if (WORD e = WriteTag(s, BuildTag(kCellsId, 19, 0, DWORD(count) * sizeof(DWCell)))) return e;
  for (WORD row = 0; row < count;) {
    const WORD n = std::min<WORD>(buffer.cells(), WORD(count - row));
    if (DWGETN(hdw, buffer.data(), column, row, n)) return KWBERR_DW_READ;
    if (WORD e = WriteData(s, buffer.data(), DWORD(n) * sizeof(DWCell))) return e;
    row = WORD(row + n);
  }
  return CloseObject(s, &o);
}

// ---- Reading ----

struct ColumnState {
  LPKWBREQUEST request;
  ChunkBuffer* buffer;
  bool haveNumber = false;
  // Set when the cells came before the column number; ProcColumns then asks for a second pass.
  bool cellsFirst = false;
  WORD number = 0;
  WORD error = 0;
};

// Copies the part of the column that lies in the source rows. For 10 stored cells, source rows 3
// to 20 and target row 5, three cells (48 bytes) are skipped and seven are put in rows 5 to 11. A
// column that ends above the portion is no error.
WORD ReadCells(Stream* s, const Tag& tag, ColumnState& c) {
  LPKWBREQUEST r = c.request;
  if (tag.type != 19 || (tag.flags & kFlagImmediate) || tag.length % sizeof(DWCell))
    return KWBERR_BADDATA;
  const DWORD count = tag.length / sizeof(DWCell);
  if (!count || r->source.firstRow > count - 1) return 0;
  const DWORD last = std::min<DWORD>(count - 1, r->source.lastRow);
  if (last < r->source.firstRow) return 0;
  // The cells above the portion are passed over.
  if (r->source.firstRow) {
    if (WORD e = Seek(s, Tell(s) + DWORD(r->source.firstRow) * sizeof(DWCell))) return e;
    // Seek leaves pending alone, so it is reduced here; otherwise a later skip would run past the
    // end of the cells.
    s->pending -= DWORD(r->source.firstRow) * sizeof(DWCell);
  }
  // Source column 4, with a source starting at 2 and a target at 5, lands in column 7. ProcColumns
  // has already ruled out numbers below the first source column, and the 32-bit sum lets a column
  // past 65,535 be noticed.
  const DWORD column = DWORD(r->target.firstColumn) + c.number - r->source.firstColumn;
  if (column > 0xFFFF) return KWBERR_DW_WRITE;
  for (DWORD row = r->source.firstRow; row <= last;) {
    const DWORD n = std::min<DWORD>(c.buffer->cells(), last - row + 1);
    if (WORD e = ReadData(s, c.buffer->data(), n * sizeof(DWCell))) return e;
    const DWORD at = DWORD(r->target.firstRow) + (row - r->source.firstRow);
    if (at > 0xFFFF || DWPUTN(r->hdw, c.buffer->data(), WORD(column), WORD(at), WORD(n)))
      return KWBERR_DW_WRITE;
    row += n;
  }
  return 0;
}

WORD ProcColumns(Stream* s, const Tag& tag, void* context) {
  ColumnState& c = *static_cast<ColumnState*>(context);
  LPKWBREQUEST r = c.request;
  switch (tag.id) {
    case kNameId:
      return 0;
    case kColumnNumberId: {
      if ((tag.type != 2 && tag.type != 3) || s->pending != 2) return KWBERR_BADDATA;
      WORD number = 0;
      if (WORD e = ReadData(s, &number, 2)) return e;
      BYTE raw[2];
      std::memcpy(raw, &number, 2);
      number = GetWord(raw);
      // On a second pass the number is already known, so the walk just goes on to the cells.
      if (c.haveNumber) return 0;
      c.haveNumber = true;
      c.number = number;
      // A column outside the portion ends the walk of its object before any cells are read.
      if (number < r->source.firstColumn || number > r->source.lastColumn) return KWB_FOUND;
      // The cells went by before their number: read the object again.
      return c.cellsFirst ? WORD(KWB_RESCAN) : WORD(0);
    }
    case kCellsId:
      if (!c.haveNumber) {
        c.cellsFirst = true;
        return 0;
      }
      if (WORD e = ReadCells(s, tag, c)) return e;
      return KWB_FOUND;
    default:
      UnknownTagBox(s, "COL: ???");
      return 0;
  }
}

struct RegionState {
  LPKWBREQUEST request;
  bool haveName = false, haveRect = false;
  // One byte longer than the 16 a name may take, so the text always ends in a zero.
  char name[17] = {};
  WORD rect[4] = {};
};

WORD ProcRegions(Stream* s, const Tag& tag, void* context) {
  RegionState& g = *static_cast<RegionState*>(context);
  LPKWBREQUEST r = g.request;
  switch (tag.id) {
    case kNameId:
      return 0;
    case kRegionNameId:
      if (s->pending > 16) return KWBERR_BADDATA;
      std::memset(g.name, 0, sizeof g.name);
      if (s->pending && ReadData(s, g.name, s->pending)) return KWBERR_READ;
      g.haveName = true;
      break;
    case kRegionRectId: {
      if (tag.type != 3 || s->pending != 8) return KWBERR_BADREGION;
      BYTE raw[8];
      if (WORD e = ReadData(s, raw, 8)) return e;
      for (int i = 0; i < 4; ++i) g.rect[i] = GetWord(raw + 2 * i);
      g.haveRect = true;
      break;
    }
    default:
      UnknownTagBox(s, "REG: ??");
      return 0;
  }
  // Name and rectangle may come in either order; the region is set once both are there. Clearing
  // the marks makes a further region in the same object wait for its own pair.
  if (!g.haveName || !g.haveRect) return 0;
  g.haveName = g.haveRect = false;
  DWBlock block{};
  DWINITIALIZEBLOCK(&block, DWB_REGION, 0, g.rect[0], g.rect[1], g.rect[2], g.rect[3],
                    reinterpret_cast<uintptr_t>(g.name));
  if (DWISBLOCKCOLUMN(&block)) {
    const WORD column = g.rect[0];
    // A region of whole columns follows its cells: it is dropped when its first column is outside
    // the portion and shifted by the same distance otherwise. Other regions keep their stored
    // place.
    if (column < r->source.firstColumn || column > r->source.lastColumn) return 0;
    const DWORD to = DWORD(r->target.firstColumn) + column - r->source.firstColumn;
    if (to > 0xFFFF || DWOFFSETBLOCK(reinterpret_cast<DWBLOCKREF>(&block), WORD(to), 0))
      return 0;
  }
  // A title the worksheet refuses (in use, malformed) is left out.
  DWSETREGION(r->hdw, &block, 0);
  return 0;
}

struct SheetState {
  LPKWBREQUEST request;
  ChunkBuffer* buffer;
};

WORD ProcDWTags(Stream* s, const Tag& tag, void* context) {
  SheetState& w = *static_cast<SheetState*>(context);
  LPKWBREQUEST r = w.request;
  switch (tag.id) {
    case kNameId:
      return MatchObjectName(s, r);
    case kExtentId: {
      if (tag.type != 3) return KWBERR_BADTYPE;
      if (s->pending != 8) return KWBERR_BADDATA;
      BYTE raw[8];
      if (WORD e = ReadData(s, raw, 8)) return e;
      // A probe and a whole read take the portion from the stored extent; a read of chosen cells
      // keeps the caller's. The probe needs nothing more and ends here.
      if (r->flags & (KWBF_EXTENTPROBE | KWBF_READWHOLE)) {
        r->source.firstColumn = GetWord(raw);
        r->source.firstRow = GetWord(raw + 2);
        r->source.lastColumn = GetWord(raw + 4);
        r->source.lastRow = GetWord(raw + 6);
      }
      return (r->flags & KWBF_EXTENTPROBE) ? WORD(KWB_FOUND) : WORD(0);
    }
    case kColumnId: {
      if (!(r->flags & (KWBF_READCELLS | KWBF_READWHOLE))) return 0;
      // An object tag that still has its opening form holds four zeros in itself and no length to
      // walk.
      if (tag.flags & kFlagImmediate) return 0;
      ColumnState c{r, w.buffer};
      WORD e = EnumTags(s, &ProcColumns, &c);
      // KWB_FOUND from the inner walk only means this column is finished. Passed on, it would end
      // the walk of the whole sheet.
      if (e && e != KWB_FOUND) return e;
      s->columnsDone = Tell(s);
      if (Progress(s, Tell(s), Size(s))) return KWB_CANCELLED;
      return 0;
    }
    case kRegionId: {
      if (!(r->flags & (KWBF_READCELLS | KWBF_READWHOLE))) return 0;
      if (tag.flags & kFlagImmediate) return 0;
      RegionState g{r};
      WORD e = EnumTags(s, &ProcRegions, &g);
      return e == KWB_FOUND ? WORD(0) : e;
    }
    default:
      return 0;
  }
}

}  // namespace

// Answers 0 to go on and KWB_FOUND to leave this object. An empty wanted name accepts all, and
// only the wanted name's length is compared, so Data also matches Data2.
WORD MatchObjectName(Stream* s, LPKWBREQUEST r) {
  if (!r->objectName[0]) return 0;
  char name[81] = {};
  if (s->pending > 80) return KWB_FOUND;
  if (s->pending && ReadData(s, name, s->pending)) return KWBERR_READ;
  const size_t n = strnlen(r->objectName, sizeof r->objectName);
  return std::strncmp(name, r->objectName, n) == 0 ? WORD(0) : WORD(KWB_FOUND);
}

// An error or a cancel returns with the sheet object still open, so its length is not patched and
// it gets no directory entry.
WORD WriteWorksheet(LPKWBREQUEST request, Stream* s, HLOCAL streamHandle) {
  const HDW hdw = request->hdw;
  if (!hdw) return KWBERR_BADHANDLE;
  ChunkBuffer buffer;
  if (!buffer.cells()) return KWBERR_NOMEMORY;
  Object sheet;
  const char* name = request->objectName[0] ? request->objectName : "QZDataWorksheet";
  if (WORD e = OpenObject(s, &sheet, name, kWorksheetId, 0)) return e;
  const WORD lastColumn = DWLASTCOLUMN(hdw), lastRow = DWLASTROW(hdw);
  BYTE extent[8];
  PutWords(extent, {0, 0, lastColumn, lastRow});
  if (WORD e = PutTag(s, kExtentId, 3, kFlagMarked, extent, 8)) return e;
  for (WORD column = 0; column <= lastColumn;) {
    // The handle and the column are known good here: every answer is a
    // count, and counts past 32,767 are as real as any.
    const WORD count = DWGETCOLUMNSIZE(hdw, column);
    if (count) {
      if (WORD e = WriteColumn(s, hdw, column, count, buffer)) return e;
    }
    if (Progress(s, DWORD(column) + 1, DWORD(lastColumn) + 1)) return KWB_CANCELLED;
    // The walk goes on from the column it is handed in *next.
    WORD next = column;
    const WORD r = DWGETNEXTCOLUMN(hdw, column, &next);
    // This value has the top bit set too, so it must be tested before the general error check
    // below.
    if (r == kEndOfColumns) break;
    if (r & 0x8000) return KWBERR_WRITE;
    // A column that does not lie further on ends the walk, which keeps the loop from running
    // forever.
    if (next <= column) break;
    column = next;
  }
  // The callback leaves its failure in this field and the result of the enumeration is not looked
  // at, so an old error must be cleared first.
  s->error = 0;
  DWENUMREGIONS(hdw, reinterpret_cast<DWENUMREGIONPROC>(&KWBPROCREGIONSOUT), WORD(streamHandle), 0,
                0);
  if (s->error) return s->error;
  return CloseObject(s, &sheet);
}

WORD ReadWorksheet(LPKWBREQUEST request, Stream* s) {
  // Only an extent probe can do without a worksheet, since it puts no cells or regions anywhere.
  if (!request->hdw && (request->flags & (KWBF_READCELLS | KWBF_READWHOLE))) return KWBERR_BADHANDLE;
  ChunkBuffer buffer;
  if (!buffer.cells()) return KWBERR_NOMEMORY;
  SheetState w{request, &buffer};
  return EnumTags(s, &ProcDWTags, &w);
}

}  // namespace kwb

using namespace kwb;

// Runs inside DWENUMREGIONS and gets the stream as a handle, which it locks again on top of the
// lock held since Open. Each way out after a successful lock has to unlock it once.
extern "C" WORD CALLBACK KWBPROCREGIONSOUT(HDW, LPVOID lpRegion, WORD wStream, WORD) {
  HLOCAL handle = HLOCAL(wStream);
  Stream* s = static_cast<Stream*>(LocalLock(handle));
  if (!s || !lpRegion) {
    if (s) LocalUnlock(handle);
    return BadParameters("KWBProcRegionsOut");
  }
  const DWBlock* region = static_cast<const DWBlock*>(lpRegion);
  DWCell cell;
  // The region's title is held as a cell in its data, copied out so that DWGETTEXT can turn it
  // into text.
  std::memcpy(&cell, region->data, sizeof cell);
  char name[16] = {};
  char text[DWT_TEXTMAX + 1] = "";
  DWGETTEXT(&cell, text);
  // Cuts the title to 15 characters. All 16 bytes are written, zeros included, which is the most
  // ProcRegions accepts.
  lstrcpyn(name, text, sizeof name);
  BYTE rect[8];
  PutWords(rect, {region->left, region->top, region->right, region->bottom});
  Object o;
  WORD e = OpenObject(s, &o, "", kRegionId, 0);
  if (!e) e = PutTag(s, kRegionNameId, 0, 0, name, 16);
  if (!e) e = PutTag(s, kRegionRectId, 3, 0, rect, 8);
  if (!e) e = CloseObject(s, &o);
  if (e) s->error = e;
  LocalUnlock(handle);
  return e;
}
