// The calibration file: the block's 2461 bytes beside the image, under the
// image's name with the extension "CAL".
#include "calibration.h"

#include "errors.h"
#include "image_record.h"

#include <cstdint>
#include <cstring>

namespace {

// Turns a calibration block into a fixed little-endian byte layout and back, and keeps those bytes
// in a file named after the image. Saving packs the block into a local array while the image
// record is locked, unlocks it and then writes, or deletes the file when neither calibration flag
// is set. Loading reads into a global block, checks length and identification, unpacks into a
// local block and assigns that to the record once the checks pass. PackCalibration and
// UnpackCalibration share the offsets below and must stay mirror images, or saved fields would
// load shifted.
constexpr DWORD kIdentBytes = 24;  // the text, its line feed and its zero

// The numeric fields follow one another without padding, so doubles start at odd offsets: the six
// matrix values run from 39 to 39 + 6 * 8 = 87, where the pixel points begin. That is why values
// go through the byte helpers instead of being accessed in place.
constexpr DWORD kOfsSpatialFlag = 35;
constexpr DWORD kOfsMethod = 37;
constexpr DWORD kOfsMatrix = 39;
constexpr DWORD kOfsPixel = 87;
constexpr DWORD kOfsUser = 123;
constexpr DWORD kOfsReserved = 267;
constexpr DWORD kOfsAspect = 275;
constexpr DWORD kOfsFallback = 283;
constexpr DWORD kOfsIntensityFlag = 371;
constexpr DWORD kOfsTable = 373;

// The low byte goes first whatever the machine's byte order; the unsigned conversion keeps the bit
// pattern, so -2 is stored as FE FF.
void PutShort(BYTE* p, short v) {
  const auto u = uint16_t(v);
  p[0] = BYTE(u);
  p[1] = BYTE(u >> 8);
}

// The cast back to short restores the sign: FE FF gives 0xFFFE, which is -2.
short GetShort(const BYTE* p) { return short(uint16_t(p[0] | (p[1] << 8))); }

// memcpy takes the bit pattern without breaking the aliasing rules, and the shifts store the least
// significant byte first, so 1.0 ends in F0 3F.
void PutDouble(BYTE* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  for (int i = 0; i < 8; ++i) p[i] = BYTE(u >> (8 * i));
}

double GetDouble(const BYTE* p) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= uint64_t(p[i]) << (8 * i);
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// A point is two shorts, 4 bytes, and a row of three is 12: pixel[2][1] lies at 87 + 24 + 4 = 115.
DWORD PixelOffset(int i, int j) { return kOfsPixel + 12 * i + 4 * j; }
// Two doubles make 16 bytes a point and 48 a row: user[2][2] lies at 123 + 96 + 32 = 251 and ends
// at 267, where the reserved value starts.
DWORD UserOffset(int i, int j) { return kOfsUser + 48 * i + 16 * j; }

// The DOS errors of a name that does not exist.
bool IsNoSuchFile(UINT error) { return error == 2 || error == 3; }

}  // namespace

extern "C" {

void PackCalibration(const CalibrationData FAR* c, BYTE FAR* b) {
  std::memcpy(b, c->ident, sizeof c->ident);
  PutShort(b + kOfsSpatialFlag, c->spatialFlag);
  PutShort(b + kOfsMethod, c->spatialMethod);
  for (int k = 0; k < 6; ++k) PutDouble(b + kOfsMatrix + 8 * k, c->matrix[k]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      PutShort(b + PixelOffset(i, j), c->pixel[i][j].x);
      PutShort(b + PixelOffset(i, j) + 2, c->pixel[i][j].y);
      PutDouble(b + UserOffset(i, j), c->user[i][j].X);
      PutDouble(b + UserOffset(i, j) + 8, c->user[i][j].Y);
    }
  PutDouble(b + kOfsReserved, c->reserved);
  PutDouble(b + kOfsAspect, c->aspectRatio);
  PutDouble(b + kOfsFallback, c->fallbackAspect);
  std::memcpy(b + CALIB_OFS_LENGTHUNIT, c->lengthUnit, CALIB_UNIT_BYTES);
  std::memcpy(b + CALIB_OFS_AREAUNIT, c->areaUnit, CALIB_UNIT_BYTES);
  PutShort(b + kOfsIntensityFlag, c->intensityFlag);
  for (int v = 0; v < 256; ++v) PutDouble(b + kOfsTable + 8 * v, c->intensityTable[v]);
  std::memcpy(b + CALIB_OFS_INTENSITYUNIT, c->intensityUnit, CALIB_UNIT_BYTES);
}

void UnpackCalibration(const BYTE FAR* b, CalibrationData FAR* c) {
  std::memcpy(c->ident, b, sizeof c->ident);
  c->spatialFlag = GetShort(b + kOfsSpatialFlag);
  c->spatialMethod = GetShort(b + kOfsMethod);
  for (int k = 0; k < 6; ++k) c->matrix[k] = GetDouble(b + kOfsMatrix + 8 * k);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      c->pixel[i][j].x = GetShort(b + PixelOffset(i, j));
      c->pixel[i][j].y = GetShort(b + PixelOffset(i, j) + 2);
      c->user[i][j].X = GetDouble(b + UserOffset(i, j));
      c->user[i][j].Y = GetDouble(b + UserOffset(i, j) + 8);
    }
  c->reserved = GetDouble(b + kOfsReserved);
  c->aspectRatio = GetDouble(b + kOfsAspect);
  c->fallbackAspect = GetDouble(b + kOfsFallback);
  std::memcpy(c->lengthUnit, b + CALIB_OFS_LENGTHUNIT, CALIB_UNIT_BYTES);
  std::memcpy(c->areaUnit, b + CALIB_OFS_AREAUNIT, CALIB_UNIT_BYTES);
  c->intensityFlag = GetShort(b + kOfsIntensityFlag);
  for (int v = 0; v < 256; ++v) c->intensityTable[v] = GetDouble(b + kOfsTable + 8 * v);
  std::memcpy(c->intensityUnit, b + CALIB_OFS_INTENSITYUNIT, CALIB_UNIT_BYTES);
}

// The length is tested first so that the comparison and the unpacking stay inside the buffer;
// bytes beyond the block are ignored. The output is untouched when either test fails.
WORD CheckCalibrationBytes(const BYTE FAR* lpBytes, DWORD dwCount, CalibrationData FAR* lpCal) {
  if (!lpBytes || dwCount < CALIBRATION_FILE_BYTES) return IDS_CALBADVERSION;
  if (std::memcmp(lpBytes, CalibrationIdent, kIdentBytes) != 0) return IDS_CALBADFILE;
  UnpackCalibration(lpBytes, lpCal);
  // Every reader of a unit takes it as a zero-terminated text; a file
  // without the terminator would lead them into the next field.
  lpCal->lengthUnit[CALIB_UNIT_BYTES - 1] = '\0';
  lpCal->areaUnit[CALIB_UNIT_BYTES - 1] = '\0';
  lpCal->intensityUnit[CALIB_UNIT_BYTES - 1] = '\0';
  return 0;
}

// The output must hold CALIB_PATH_CHARS characters and must not overlap the path, because it is
// emptied before the path is read. On FALSE it stays an empty string.
BOOL ReplaceExtension(LPCSTR lpszPath, LPCSTR lpszExt, LPSTR lpszOut) {
  lpszOut[0] = '\0';
  if (!lpszPath || !lpszExt) return FALSE;
  size_t cut = std::strlen(lpszPath);
  // Searches backwards and stops at a separator, so a dot in a directory name is not taken for an
  // extension: "A.B\CELL" keeps its full length and becomes "A.B\CELL.CAL".
  for (size_t i = cut; i-- > 0;) {
    if (lpszPath[i] == '\\' || lpszPath[i] == '/') break;
    if (lpszPath[i] == '.') {
      cut = i;
      break;
    }
  }
  // The extension may come with or without its dot. "CELL.TIF" with "CAL" gives 4 + 1 + 3 = 8
  // characters, tested against the limit before anything is copied.
  const bool dot = lpszExt[0] != '.';
  const size_t total = cut + (dot ? 1 : 0) + std::strlen(lpszExt);
  if (total > CALIB_PATH_CHARS - 1) return FALSE;
  std::memcpy(lpszOut, lpszPath, cut);
  lpszOut[cut] = '\0';
  if (dot) std::strcat(lpszOut, ".");
  std::strcat(lpszOut, lpszExt);
  return TRUE;
}

WORD WriteBlockFile(LPCSTR lpszFile, const void FAR* lpBuffer, WORD wCount) {
  HFILE h = _lcreat(lpszFile, 0);
  if (h == HFILE_ERROR) return SHOW_ERROR_TEXT(IDS_NOCREATEDATAFILE, lpszFile, HWND(), 0);
  // The platform keeps the old file unless every byte was written and the
  // close succeeded.
  const UINT written = _lwrite(h, lpBuffer, wCount);
  const bool closed = _lclose(h) != HFILE_ERROR;
  if (written != wCount || !closed) return SHOW_ERROR_TEXT(IDS_FILEWRITEERROR, lpszFile, HWND(), 0);
  return 0;
}

// With fReport FALSE the caller gets the code without a message. A file longer than wCount passes,
// since just its first wCount bytes are read; after a failure the buffer may be partly filled.
WORD ReadBlockFile(LPCSTR lpszFile, void FAR* lpBuffer, WORD wCount, BOOL fReport) {
  OFSTRUCT of{};
  WORD result = 0;
  HFILE h = OpenFile(lpszFile, &of, OF_READ);
  if (h == HFILE_ERROR) {
    result = IsNoSuchFile(of.nErrCode) ? IDS_FILENOTFOUND : IDS_FILEREADERROR;
  } else {
    const UINT got = _lread(h, lpBuffer, wCount);
    const bool closed = _lclose(h) != HFILE_ERROR;
    if (got != wCount || !closed) result = IDS_FILEREADERROR;
  }
  if (result && fReport) SHOW_ERROR_TEXT(result, lpszFile, HWND(), 0);
  return result;
}

WORD SaveCalibrationFile(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
  char name[CALIB_PATH_CHARS];
  if (!ReplaceExtension(p->path, "CAL", name)) {
    // The path is copied because the message comes after the record is unlocked, when p must no
    // longer be used.
    char path[IMAGE_PATH_CHARS];
    lstrcpyn(path, p->path, sizeof path);
    UnlockImageRecord(hwnd);
    return SHOW_ERROR_TEXT(IDS_NOCREATEDATAFILE, path, HWND(), 0);
  }
  // The identification is put into the live record before packing, so the bytes carry it even if
  // the block had none.
  std::memcpy(p->calibration.ident, CalibrationIdent, kIdentBytes);
  const bool calibrated = p->calibration.intensityFlag || p->calibration.spatialFlag;
  BYTE bytes[CALIBRATION_FILE_BYTES];
  if (calibrated) PackCalibration(&p->calibration, bytes);
  // The record is let go before any message can be shown.
  UnlockImageRecord(hwnd);
  if (calibrated) return WriteBlockFile(name, bytes, CALIBRATION_FILE_BYTES);
  // An uncalibrated image leaves no calibration file behind.
  OFSTRUCT of{};
  // The result is ignored: a file that was never there is the usual case and no error.
  OpenFile(name, &of, OF_DELETE);
  return 0;
}

WORD LoadCalibrationFile(LPCSTR lpszPath, HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
  char name[CALIB_PATH_CHARS];
  // A name that cannot be built cannot exist either.
  if (!ReplaceExtension(lpszPath, "CAL", name)) {
    UnlockImageRecord(hwnd);
    return IDS_FILENOTFOUND;
  }
  HGLOBAL h = GlobalAlloc(GHND, CALIBRATION_FILE_BYTES);
  if (!h) {
    UnlockImageRecord(hwnd);
    return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
  }
  auto* buffer = static_cast<BYTE*>(GlobalLock(h));
  WORD result = ReadBlockFile(name, buffer, CALIBRATION_FILE_BYTES, FALSE);
  if (result == 0) {
    // Unpacking into a local block means a refused file leaves the image's present calibration as
    // it was.
    CalibrationData block;
    result = CheckCalibrationBytes(buffer, CALIBRATION_FILE_BYTES, &block);
    if (result == 0) p->calibration = block;
  } else if (result != IDS_FILENOTFOUND) {
    result = IDS_CALBADVERSION;
  }
  GlobalUnlock(h);
  GlobalFree(h);
  UnlockImageRecord(hwnd);
  // Shown after the record and the buffer are released; name is a local copy and still valid. A
  // missing file gives no message.
  if (result == IDS_CALBADFILE || result == IDS_CALBADVERSION)
    SHOW_ERROR_TEXT(result, name, HWND(), 0);
  return result;
}

}  // extern "C"
