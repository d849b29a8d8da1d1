// The library's calls: the objects behind the handles, the pending error,
// and the file formats chosen at open.
#include <dlwbc31.h>
#include <w16/dos.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "sheet.h"

namespace sheetfile {
namespace {

// Indexed by error code, so the order must follow the Error values 0 to 12; a new code needs its
// text at the same position.
const char* const kMessages[] = {
    "No error",
    "The library is not started",
    "Cannot open the file",
    "The file format is not known",
    "Unknown export type",
    "Cannot write the file",
    "Not enough memory",
    "Bad handle",
    "Cell outside the sheet",
    "Cells are not given row by row",
    "The file is damaged",
    "The sheet is too large",
    "Database formats cannot be written",
};

enum class Format { kCsv, kTab, kTxt, kXlsx, kDbf };

struct ColumnInfo {
  WORD width = 0, code = 0, decimals = 0;
};

struct CellObject {
  Cell cell;
  WORD code = 0, decimals = 0, width = 0;
};

// One open file, either an import or an export for its whole life. An import holds all its cells
// in sheet from the open on. A text export collects cells in out and writes them at the stop,
// while an XLSX export goes through book into tempHost, which is renamed to targetHost at the
// stop.
struct FileObject {
  bool exporting = false;
  // Import.
  Sheet sheet;
  bool importing = false;
  // Export.
  std::string dosName;
  Format format = Format::kCsv;
  DWORD rows = 0;
  WORD columns = 0;
  std::map<WORD, ColumnInfo> columnInfo;
  bool started = false;
  Sheet out;  // text formats: written whole at the stop
  // Non-null only between a workbook start and its stop; the destructor relies on this to know
  // whether there is a workbook to drop.
  lxw_workbook* book = nullptr;
  lxw_worksheet* page = nullptr;
  std::map<std::pair<WORD, WORD>, lxw_format*> formats;
  std::string tempHost, targetHost;
  // Highest row given to the workbook so far; -1 lets row 0 be the first.
  long lastRow = -1;
  ~FileObject() {
    if (book) {
      // A close without a stop: the workbook is dropped, the target kept.
      workbook_close(book);
      std::error_code ec;
      // The error_code overload keeps a failed removal from throwing out of the destructor.
      std::filesystem::remove(tempHost, ec);
    }
  }
};

using Object = std::variant<CellObject, ColumnInfo, std::unique_ptr<FileObject>>;

// All state of the library, shared by every caller. Objects live in map nodes, so a pointer from
// Find stays valid while other handles are added or erased, until its own object goes.
struct State {
  // Counts DSYSINIT calls not yet matched by DSYSEXIT; objects can be used only while it is above
  // 0.
  int starts = 0;
  WORD pending = 0;
  DWORD next = 1;
  std::map<DWORD, Object> objects;
};
State g;

// Returns 0, which serves both as a failed WORD result and, widened to DWORD, as the failed
// handle.
WORD Fail(Error e) {
  g.pending = e;
  return 0;
}
WORD Done() {
  g.pending = 0;
  return 1;
}

template <class T>
T* Find(DWORD handle) {
  // Checked before the lookup, so that any handle gives error 1 rather than 7 while the library is
  // not started.
  if (!g.starts) {
    g.pending = kNotStarted;
    return nullptr;
  }
  auto it = g.objects.find(handle);
  if (it != g.objects.end()) {
    // Files sit behind a unique_ptr because FileObject owns a raw workbook pointer and must not be
    // copied, so the lookup has to unwrap them. A handle of another kind falls through to the bad
    // handle error.
    if constexpr (std::is_same_v<T, FileObject>) {
      if (auto* f = std::get_if<std::unique_ptr<FileObject>>(&it->second)) return f->get();
    } else if (auto* o = std::get_if<T>(&it->second)) {
      return o;
    }
  }
  g.pending = kHandle;
  return nullptr;
}

// Changes one object of the kind; a bad handle is error 7.
template <class T, class F>
WORD Set(DWORD handle, F change) {
  // Find has already set the pending error when it returns null, so callers just return 0.
  T* o = Find<T>(handle);
  if (!o) return 0;
  change(*o);
  return Done();
}

DWORD Add(Object o) {
  while (g.objects.count(g.next) || g.next == 0) ++g.next;
  // The loop above passes over 0 and handles still in use, which matters once the counter has
  // wrapped round.
  DWORD h = g.next++;
  g.objects.emplace(h, std::move(o));
  g.pending = 0;
  return h;
}

char Decimal() {
  char d[4] = ".";
  // The decimal character comes from the user's Windows settings, so "1,5" can be read as a number
  // where a comma is set. An empty setting falls back to '.'.
  GetProfileString("intl", "sDecimal", ".", d, sizeof d);
  return d[0] ? d[0] : '.';
}

// Reading a file through the platform's calls, for the zip reader.
voidpf ZOpen(voidpf, const void* name, int) {
  // The stream pointer is the file handle plus 1, because handle 0 would otherwise look like a
  // null pointer, which the zip reader takes as a failed open. Z undoes the shift.
  HFILE h = _lopen(static_cast<const char*>(name), OF_READ);
  return h == HFILE_ERROR ? nullptr : reinterpret_cast<voidpf>(std::intptr_t(h) + 1);
}
HFILE Z(voidpf stream) { return HFILE(reinterpret_cast<std::intptr_t>(stream) - 1); }
uLong ZRead(voidpf, voidpf s, void* buf, uLong size) {
  uLong done = 0;
  // Reads go in pieces of at most 32 KB, since _lread takes its count as a UINT. For 70000 bytes
  // the pieces are 32768, 32768 and 4464. An error or a short piece ends the loop, and the caller
  // sees the smaller total.
  while (done < size) {
    UINT part = UINT(std::min<uLong>(size - done, 0x8000));
    UINT n = _lread(Z(s), static_cast<char*>(buf) + done, part);
    if (n == UINT(HFILE_ERROR) || n == 0) break;
    done += n;
    if (n < part) break;
  }
  return done;
}
uLong ZWrite(voidpf, voidpf, const void*, uLong) { return 0; }
// A seek by 0 from the current position moves nothing and returns the position.
ZPOS64_T ZTell(voidpf, voidpf s) { return ZPOS64_T(_llseek(Z(s), 0, 1)); }
long ZSeek(voidpf, voidpf s, ZPOS64_T offset, int origin) {
  // _llseek takes a signed 32-bit offset, so a larger one is refused here rather than turning
  // negative in the cast.
  if (offset > 0x7FFFFFFF) return -1;
  int o = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? 1 : 2;
  // The zip reader expects 0 for success, not the new position that _llseek returns.
  return _llseek(Z(s), LONG(offset), o) < 0 ? -1 : 0;
}
int ZClose(voidpf, voidpf s) { return _lclose(Z(s)) == HFILE_ERROR ? -1 : 0; }
int ZError(voidpf, voidpf) { return 0; }

Error OpenImport(const char* name, Sheet& sheet) {
  HFILE h = _lopen(name, OF_READ);
  if (h == HFILE_ERROR) return kCannotOpen;
  const Limits limits;
  char head[4] = {};
  UINT n = _lread(h, head, 4);
  // The content decides the format, not the file's extension. A file shorter than four bytes goes
  // on to the text branch.
  if (n == 4 && std::memcmp(head, "PK\3\4", 4) == 0) {
    // Closed here because the zip reader opens the file again by name, through ZOpen.
    _lclose(h);
    zlib_filefunc64_def f{};
    f.zopen64_file = ZOpen;
    f.zread_file = ZRead;
    f.zwrite_file = ZWrite;
    f.ztell64_file = ZTell;
    f.zseek64_file = ZSeek;
    f.zclose_file = ZClose;
    f.zerror_file = ZError;
    return ReadWorkbook(&f, name, sheet, limits);
  }
  // Seeking to the end gives the size; the seek back to 0 below is needed before reading, also
  // because the signature check has moved the position.
  LONG size = _llseek(h, 0, 2);
  if (size < 0) {
    _lclose(h);
    return kCannotOpen;
  }
  // Tested before the string is allocated, so a huge file costs no memory.
  if (std::uint64_t(size) > limits.textBytes) {
    _lclose(h);
    return kTooLarge;
  }
  std::string data(std::size_t(size), '\0');
  _llseek(h, 0, 0);
  std::size_t done = 0;
  while (done < data.size()) {
    UINT part = UINT(std::min<std::size_t>(data.size() - done, 0x8000));
    UINT got = _lread(h, data.data() + done, part);
    if (got == UINT(HFILE_ERROR) || got == 0) break;
    done += got;
  }
  _lclose(h);
  // A file that gives fewer bytes than its size promised is refused whole instead of being
  // imported in part.
  if (done != data.size()) return kCannotOpen;
  if (!LooksLikeText(data)) return kFormat;
  return ReadText(data, Decimal(), sheet, limits);
}

std::optional<Format> ExportFormat(const char* type) {
  if (!type) return std::nullopt;
  std::string t;
  // Only ASCII letters are raised, independent of the locale: "csv" and "Csv" both match "CSV".
  for (const char* p = type; *p; ++p) t += char(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  if (t == "CSV") return Format::kCsv;
  if (t == "TAB") return Format::kTab;
  if (t == "TXT") return Format::kTxt;
  if (t == "XLSX") return Format::kXlsx;
  if (t == "DBF") return Format::kDbf;
  return std::nullopt;
}

// The workbook's temporary file beside the target.
Error StartWorkbook(FileObject& f) {
  int error = 0;
  std::optional<std::string> host = w16::dos::ToHost(f.dosName, &error);
  if (!host) return kCannotOpen;
  std::filesystem::path target(*host);
  std::filesystem::path folder = target.parent_path();
  std::error_code ec;
  // The folder must exist already; it is not created.
  if (!std::filesystem::is_directory(folder, ec)) return kCannotOpen;
  // Up to 1000 random names are tried for one not yet in the folder. If none is free, tempHost
  // stays empty, and the start fails with a write error. Being beside the target lets the final
  // rename stay within one folder.
  for (int i = 0; i < 1000; ++i) {
    std::filesystem::path temp =
        folder / ("~wb" + std::to_string(unsigned(std::rand()) % 100000) + ".tmp");
    if (!std::filesystem::exists(temp, ec)) {
      f.tempHost = temp.string();
      break;
    }
  }
  if (f.tempHost.empty()) return kWrite;
  f.targetHost = target.string();
  lxw_workbook_options options{};
  // In this mode libxlsxwriter writes each row out once a later row begins instead of holding the
  // whole sheet. That is why DFILEEXPORTCELL refuses to go back to an earlier row.
  options.constant_memory = LXW_TRUE;
  std::string tmpdir = folder.string();
  options.tmpdir = tmpdir.data();
  f.book = workbook_new_opt(f.tempHost.c_str(), &options);
  if (!f.book) return kWrite;
  f.page = workbook_add_worksheet(f.book, "Sheet1");
  if (!f.page) return kWrite;
  // Widths have to be set before the first cell is written in constant memory mode. Column objects
  // given after the start therefore do not affect this workbook. A width of 0 leaves the default.
  for (const auto& [column, info] : f.columnInfo)
    if (info.width) worksheet_set_column(f.page, column, column, info.width, nullptr);
  return kOk;
}

// Gives the workbook format for a cell, or null for the default format when the code is not 128.
// Each decimal count gets one format, kept in the map so that a long column does not add one per
// cell. Two decimals give "0.00", none gives "0", and counts above 30 are treated as 30.
lxw_format* NumberFormat(FileObject& f, WORD code, WORD decimals) {
  if (code != 128) return nullptr;
  if (decimals > 30) decimals = 30;
  auto key = std::make_pair(code, decimals);
  auto it = f.formats.find(key);
  if (it != f.formats.end()) return it->second;
  lxw_format* format = workbook_add_format(f.book);
  std::string text = decimals ? "0." + std::string(decimals, '0') : "0";
  format_set_num_format(format, text.c_str());
  f.formats[key] = format;
  return format;
}

}  // namespace
}  // namespace sheetfile

using namespace sheetfile;

extern "C" {

WORD WINAPI DSYSINIT(WORD, WORD) {
  ++g.starts;
  return Done();
}

WORD WINAPI DSYSEXIT(WORD, WORD) {
  if (!g.starts) return Fail(kNotStarted);
  // Only the last exit drops the objects; files left open are closed by their destructors.
  if (--g.starts == 0) g.objects.clear();
  return Done();
}

// Works without a start and leaves the pending error as it is, so it can be asked repeatedly.
WORD WINAPI DSYSERRGET(WORD FAR* lpwCode) {
  if (!lpwCode) return 0;
  *lpwCode = g.pending;
  return 1;
}

WORD WINAPI DSYSERRMSG(WORD wCode, LPSTR lpszBuffer, WORD wSize) {
  if (!lpszBuffer || !wSize) return 0;
  const char* text = wCode < sizeof kMessages / sizeof *kMessages ? kMessages[wCode]
                                                                   : "Unknown error";
  // The text is cut to leave room for the zero: with a size of 5, "No error" becomes "No e". The
  // test for size 0 above keeps the subtraction from wrapping.
  std::size_t n = std::min<std::size_t>(std::strlen(text), wSize - 1u);
  std::memcpy(lpszBuffer, text, n);
  lpszBuffer[n] = '\0';
  return 1;
}

DWORD WINAPI DOBJECTNEW(WORD wKind) {
  if (!g.starts) return Fail(kNotStarted);
  if (wKind == DLWB_OBJ_CELL) return Add(CellObject{});
  if (wKind == DLWB_OBJ_COLUMN) return Add(ColumnInfo{});
  return Fail(kHandle);
}

WORD WINAPI DOBJECTDELETE(DWORD hObject) {
  if (!g.starts) return Fail(kNotStarted);
  auto it = g.objects.find(hObject);
  // Files are refused here with the bad handle error; they go through DFILECLOSE.
  if (it == g.objects.end() || std::holds_alternative<std::unique_ptr<FileObject>>(it->second))
    return Fail(kHandle);
  g.objects.erase(it);
  return Done();
}

DWORD WINAPI DFILEOPENIMPORT(LPCSTR lpszFile, WORD, WORD, WORD) {
  if (!g.starts) return Fail(kNotStarted);
  if (!lpszFile) return Fail(kCannotOpen);
  auto f = std::make_unique<FileObject>();
  try {
    // The whole file is parsed into memory at this point, and a failed import leaves no handle
    // behind because f is only added on success.
    if (Error e = OpenImport(lpszFile, f->sheet)) return Fail(e);
  } catch (const std::bad_alloc&) {
    return Fail(kNoMemory);
  }
  return Add(std::move(f));
}

DWORD WINAPI DFILEOPENEXPORT(LPCSTR lpszFile, LPCSTR lpszType, WORD) {
  if (!g.starts) return Fail(kNotStarted);
  // The type is checked before the name, so when both are bad the error is 4. DBF is accepted here
  // and refused only at DFILEEXPORTSTART, which lets a caller ask for the flags in between.
  // Nothing is written to disk yet.
  std::optional<Format> format = ExportFormat(lpszType);
  if (!format) return Fail(kType);
  if (!lpszFile || !*lpszFile) return Fail(kCannotOpen);
  auto f = std::make_unique<FileObject>();
  f->exporting = true;
  f->dosName = lpszFile;
  f->format = *format;
  return Add(std::move(f));
}

WORD WINAPI DFILECLOSE(DWORD hFile) {
  if (!Find<FileObject>(hFile)) return 0;
  // Erasing runs the file's destructor. An export closed before its stop leaves the target
  // untouched: a workbook's temporary file is removed, and collected text cells are discarded.
  g.objects.erase(hFile);
  return Done();
}

WORD WINAPI DFILEGETSIZE(DWORD hFile, DWORD FAR* lpdwRows, WORD FAR* lpwColumns) {
  FileObject* f = Find<FileObject>(hFile);
  if (!f) return 0;
  if (f->exporting) return Fail(kHandle);
  if (lpdwRows) *lpdwRows = f->sheet.rows();
  // The column count is returned in a WORD, so it is capped rather than wrapped.
  if (lpwColumns) *lpwColumns = WORD(std::min<std::uint32_t>(f->sheet.columns(), 0xFFFF));
  return Done();
}

WORD WINAPI DFILEPUTSIZE(DWORD hFile, DWORD dwRows, WORD wColumns) {
  FileObject* f = Find<FileObject>(hFile);
  if (!f) return 0;
  if (!f->exporting) return Fail(kHandle);
  const Limits limits;
  if (dwRows > limits.rows || wColumns > limits.columns) return Fail(kTooLarge);
  // A size of 0 means none was declared, and DFILEEXPORTCELL then skips its own check in that
  // direction.
  f->rows = dwRows;
  f->columns = wColumns;
  return Done();
}

WORD WINAPI DFILEGETFLAGS(DWORD hFile, WORD FAR* lpwFlags) {
  FileObject* f = Find<FileObject>(hFile);
  if (!f) return 0;
  if (lpwFlags) *lpwFlags = f->exporting && f->format == Format::kDbf ? DLWB_FLAG_DATABASE : 0;
  return Done();
}

WORD WINAPI DFILEPUTCOLUMNINFO(DWORD hFile, WORD wColumn, DWORD hColumn) {
  FileObject* f = Find<FileObject>(hFile);
  if (!f) return 0;
  ColumnInfo* c = Find<ColumnInfo>(hColumn);
  if (!c) return 0;
  if (!f->exporting) return Fail(kHandle);
  // A copy is stored, so the column object may be changed or deleted afterwards; giving the same
  // column again replaces it.
  f->columnInfo[wColumn] = *c;
  return Done();
}

WORD WINAPI DFILEIMPORTSTART(DWORD hFile) {
  FileObject* f = Find<FileObject>(hFile);
  if (!f) return 0;
  if (f->exporting) return Fail(kHandle);
  f->importing = true;
  return Done();
}

WORD WINAPI DFILEIMPORTCELL(DWORD hFile, DWORD hCell, DWORD dwRow, WORD wColumn) {
  FileObject* f = Find<FileObject>(hFile);
  if (!f) return 0;
  CellObject* c = Find<CellObject>(hCell);
  if (!c) return 0;
  if (f->exporting) return Fail(kHandle);
  if (!f->importing) return Fail(kNotStarted);
  // The size counts from 0 to the highest used row and column, so a gap inside it is a valid blank
  // cell, while anything beyond is error 8.
  if (dwRow >= f->sheet.rows() || wColumn >= f->sheet.columns()) return Fail(kOutside);
  const Cell* cell = f->sheet.at(dwRow, wColumn);
  // Only the value is replaced; the format code, decimals and width set on the cell object stay,
  // so one object can serve a whole loop.
  c->cell = cell ? *cell : Cell{};
  return Done();
}

WORD WINAPI DFILEIMPORTSTOP(DWORD hFile) {
  FileObject* f = Find<FileObject>(hFile);
  if (!f) return 0;
  // An export never has importing set, so it gets error 1 here.
  if (!f->importing) return Fail(kNotStarted);
  f->importing = false;
  return Done();
}

WORD WINAPI DFILEEXPORTSTART(DWORD hFile) {
  FileObject* f = Find<FileObject>(hFile);
  if (!f) return 0;
  if (!f->exporting) return Fail(kHandle);
  if (f->format == Format::kDbf) return Fail(kDatabase);
  // A repeated start succeeds without effect; starting again would replace the open workbook and
  // its temporary file.
  if (f->started) return Done();
  if (f->format == Format::kXlsx)
    if (Error e = StartWorkbook(*f)) return Fail(e);
  f->started = true;
  return Done();
}

WORD WINAPI DFILEEXPORTCELL(DWORD hFile, DWORD hCell, DWORD dwRow, WORD wColumn) {
  FileObject* f = Find<FileObject>(hFile);
  if (!f) return 0;
  CellObject* c = Find<CellObject>(hCell);
  if (!c) return 0;
  if (!f->started) return Fail(kNotStarted);
  if ((f->rows && dwRow >= f->rows) || (f->columns && wColumn >= f->columns))
    return Fail(kOutside);
  // Text formats keep the cells in a sheet, so they may come in any order, and a repeated cell
  // replaces the earlier one.
  if (f->format != Format::kXlsx) {
    if (Error e = f->out.put(dwRow, wColumn, c->cell, Limits{})) return Fail(e);
    return Done();
  }
  // The same row may come again, a lower one may not: after row 7, row 7 or 8 is accepted and row
  // 5 gives error 9.
  if (long(dwRow) < f->lastRow) return Fail(kOrder);
  f->lastRow = long(dwRow);
  lxw_error e = LXW_NO_ERROR;
  switch (c->cell.type) {
    case DLWB_SHORT:
      e = worksheet_write_number(f->page, dwRow, wColumn, c->cell.integer,
                                 NumberFormat(*f, c->code, c->decimals));
      break;
    case DLWB_DOUBLE:
      e = worksheet_write_number(f->page, dwRow, wColumn, c->cell.number,
                                 NumberFormat(*f, c->code, c->decimals));
      break;
    case DLWB_ALPHA:
      // Blank cells and empty texts write nothing. Others are converted first, because cells hold
      // Windows-1252 while libxlsxwriter wants UTF-8.
      if (!c->cell.text.empty())
        e = worksheet_write_string(f->page, dwRow, wColumn, ToUtf8(c->cell.text).c_str(), nullptr);
      break;
    default:
      break;
  }
  if (e != LXW_NO_ERROR) return Fail(kWrite);
  return Done();
}

WORD WINAPI DFILEEXPORTSTOP(DWORD hFile) {
  FileObject* f = Find<FileObject>(hFile);
  if (!f) return 0;
  if (!f->started) return Fail(kNotStarted);
  // Cleared before the writing, so a stop that fails cannot be repeated; a second one gives error
  // 1.
  f->started = false;
  if (f->format == Format::kXlsx) {
    lxw_error e = workbook_close(f->book);
    // workbook_close frees the workbook even when it fails, so the pointer must be cleared or the
    // destructor would close it again.
    f->book = nullptr;
    std::error_code ec;
    if (e != LXW_NO_ERROR) {
      std::filesystem::remove(f->tempHost, ec);
      return Fail(kWrite);
    }
    // The target is replaced only after the workbook was closed without error; until then the old
    // file stays as it was.
    std::filesystem::rename(f->tempHost, f->targetHost, ec);
    if (ec) {
      std::filesystem::remove(f->tempHost, ec);
      return Fail(kWrite);
    }
    return Done();
  }
  const TextKind kind = f->format == Format::kCsv   ? TextKind::kCsv
                        : f->format == Format::kTab ? TextKind::kTab
                                                    : TextKind::kTxt;
  const std::string text = WriteText(f->out, kind);
  // Frees the cells once they are turned into text, and a new start begins with an empty sheet.
  f->out = Sheet{};
  // _lcreat writes beside the target and replaces it only at a good close.
  HFILE h = _lcreat(f->dosName.c_str(), 0);
  if (h == HFILE_ERROR) return Fail(kCannotOpen);
  bool ok = true;
  for (std::size_t at = 0; ok && at < text.size(); at += 0x8000) {
    UINT n = UINT(std::min<std::size_t>(0x8000, text.size() - at));
    // A short write, as on a full disk, counts as a failure and ends the loop; the handle is
    // closed in either case.
    ok = _lwrite(h, text.data() + at, n) == n;
  }
  if (_lclose(h) == HFILE_ERROR) ok = false;
  return ok ? Done() : Fail(kWrite);
}

// Valid types start at 1, so 0 can only mean failure.
WORD WINAPI DCELLGETTYPE(DWORD hCell) {
  CellObject* c = Find<CellObject>(hCell);
  if (!c) return 0;
  g.pending = 0;
  return c->cell.type;
}

short WINAPI DCELLGETSHORT(DWORD hCell) {
  CellObject* c = Find<CellObject>(hCell);
  // A 0 can also be the cell's value; only the pending error tells the two apart.
  if (!c) return 0;
  g.pending = 0;
  return c->cell.integer;
}

double WINAPI DCELLGETDOUBLE(DWORD hCell) {
  CellObject* c = Find<CellObject>(hCell);
  if (!c) return 0;
  g.pending = 0;
  // For a short the integer decides, not number, as the two can differ: after DCELLPUTSHORT with 5
  // and DCELLPUTDOUBLE with 2.5, a cell of type short still gives 5.
  return c->cell.type == DLWB_SHORT ? double(c->cell.integer) : c->cell.number;
}

WORD WINAPI DCELLGETALPHA(DWORD hCell, LPSTR lpszBuffer) {
  CellObject* c = Find<CellObject>(hCell);
  if (!c) return 0;
  if (!lpszBuffer) return Fail(kHandle);
  // The caller's buffer needs 16 bytes. A longer text is cut only in this copy; the cell keeps it
  // whole, and an export from the same object writes all of it.
  std::size_t n = std::min<std::size_t>(c->cell.text.size(), DLWB_ALPHA_MAX);
  std::memcpy(lpszBuffer, c->cell.text.data(), n);
  lpszBuffer[n] = '\0';
  return Done();
}

WORD WINAPI DCELLPUTTYPE(DWORD hCell, WORD wType) {
  CellObject* c = Find<CellObject>(hCell);
  if (!c) return 0;
  if (wType < DLWB_BLANK || wType > DLWB_ALPHA) return Fail(kHandle);
  c->cell.type = wType;
  // The other value setters leave the type alone, so a caller sets both type and value. Turning a
  // cell blank drops its text but keeps its numbers.
  if (wType == DLWB_BLANK) c->cell.text.clear();
  return Done();
}

WORD WINAPI DCELLPUTSHORT(DWORD hCell, short nValue) {
  return Set<CellObject>(hCell, [&](CellObject& c) {
    // Both fields are set, so the value survives a change of type from short to double.
    c.cell.integer = nValue;
    c.cell.number = nValue;
  });
}

WORD WINAPI DCELLPUTDOUBLE(DWORD hCell, double dValue) {
  return Set<CellObject>(hCell, [&](CellObject& c) { c.cell.number = dValue; });
}

WORD WINAPI DCELLPUTALPHA(DWORD hCell, LPCSTR lpszText) {
  return Set<CellObject>(hCell, [&](CellObject& c) { c.cell.text = lpszText ? lpszText : ""; });
}

WORD WINAPI DCELLPUTFORMATCODE(DWORD hCell, WORD wCode) {
  return Set<CellObject>(hCell, [&](CellObject& c) { c.code = wCode; });
}

WORD WINAPI DCELLPUTDECIMALCOUNT(DWORD hCell, WORD wCount) {
  return Set<CellObject>(hCell, [&](CellObject& c) { c.decimals = wCount; });
}

WORD WINAPI DCELLPUTWIDTH(DWORD hCell, WORD wWidth) {
  return Set<CellObject>(hCell, [&](CellObject& c) { c.width = wWidth; });
}

WORD WINAPI DCOLPUTWIDTH(DWORD hColumn, WORD wWidth) {
  return Set<ColumnInfo>(hColumn, [&](ColumnInfo& c) { c.width = wWidth; });
}

WORD WINAPI DCOLPUTFORMATCODE(DWORD hColumn, WORD wCode) {
  return Set<ColumnInfo>(hColumn, [&](ColumnInfo& c) { c.code = wCode; });
}

WORD WINAPI DCOLPUTDECIMALCOUNT(DWORD hColumn, WORD wCount) {
  return Set<ColumnInfo>(hColumn, [&](ColumnInfo& c) { c.decimals = wCount; });
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }
int WEP(int) {
  // Replacing the state destroys all objects, whatever the count of starts, and so closes
  // workbooks still open.
  g = State{};
  return 1;
}

}  // extern "C"
