// Cells: building, testing, reading, formatting and parsing one 16-byte
// cell in the caller's memory.
#include "tabrin_internal.h"

#include <qzsupport.h>

#include <cstring>

namespace {

// Shared by every caller of DWFORMATCELL; larger than any field (32) so that
// whatever a formatter writes stays inside it.
char g_formatBuffer[64];

constexpr WORD kAlignBase = DT_SINGLELINE | DT_NOPREFIX;

void FillValue(LPDWCELL cell, BYTE byte, BYTE tag) {
  std::memset(cell->value, byte, sizeof cell->value);
  cell->tag = tag;
}

bool IsTextTag(BYTE tag) { return tag >= 1 && tag <= DWT_TEXTMAX; }

QZREAL Infinity(bool minus) {
  QZREAL r{};
  r.bytes[7] = 0x80;
  r.bytes[8] = 0xFF;
  r.bytes[9] = minus ? 0xFF : 0x7F;
  return r;
}

}  // namespace

extern "C" {

WORD DWDATATYPE(LPCDWCELL cell) { return cell ? cell->tag : 0; }

BOOL DWISMISSING(LPCDWCELL cell) { return cell && cell->tag == DWT_MISSING; }

BOOL DWISNUMERIC(LPCDWCELL cell) { return cell && cell->tag == DWT_NUMBER; }

BOOL DWISTEXT(LPCDWCELL cell) { return cell && IsTextTag(cell->tag); }

WORD DWBUILDNUMERIC(LPDWCELL cell, LPCQZREAL real) {
  if (!cell) return 0;
  QZREAL value{};  // +0.0 for a null real
  // Copy first: the real may lie inside the cell itself.
  if (real) std::memcpy(value.bytes, real->bytes, sizeof value.bytes);
  // The missing values and both infinities have every exponent bit set; a
  // number without them is none of those.
  if (value.bytes[8] != 0xFF || (value.bytes[9] & 0x7F) != 0x7F) {
    std::memcpy(cell->value, value.bytes, sizeof value.bytes);
    cell->value[14] = 0;
    cell->tag = DWT_NUMBER;
    return DWT_NUMBER;
  }
  if (QZIsRealMissing(value)) return DWBUILDMISSING(cell);
  std::memcpy(cell->value, value.bytes, sizeof value.bytes);
  // Bytes 10..13 are not part of the value and are left as they were.
  cell->value[14] = QZIsRealPlusInf(value) ? DWINF_PLUS : QZIsRealMinusInf(value) ? DWINF_MINUS : 0;
  cell->tag = DWT_NUMBER;
  return DWT_NUMBER;
}

WORD DWBUILDTEXT(LPDWCELL cell, LPCSTR text) {
  if (!cell) return 0;
  size_t n = text ? std::strlen(text) : 0;
  if (n == 0) return DWBUILDBLANK(cell);
  if (n > DWT_TEXTMAX) n = DWT_TEXTMAX;
  char copy[DWT_TEXTMAX];
  std::memcpy(copy, text, n);  // the text may lie inside the cell
  std::memset(cell->value, 0, sizeof cell->value);
  std::memcpy(cell->value, copy, n);
  cell->tag = static_cast<BYTE>(n);
  return cell->tag;
}

WORD DWBUILDMISSING(LPDWCELL cell) {
  if (!cell) return 0;
  FillValue(cell, 0xFF, DWT_MISSING);
  return DWT_MISSING;
}

WORD DWBUILDBLANK(LPDWCELL cell) {
  if (!cell) return 0;
  FillValue(cell, 0xFF, DWT_BLANK);
  return DWT_BLANK;
}

BOOL DWGETNUMERIC(LPCDWCELL cell, LPQZREAL real) {
  if (cell && cell->tag == DWT_NUMBER) {
    if (real) std::memcpy(real->bytes, cell->value, sizeof real->bytes);
    return TRUE;
  }
  if (real) std::memset(real->bytes, 0xFF, sizeof real->bytes);
  return FALSE;
}

BOOL DWGETTEXT(LPCDWCELL cell, LPSTR buffer) {
  if (!cell) return FALSE;
  if (IsTextTag(cell->tag)) {
    if (buffer) {
      std::memcpy(buffer, cell->value, cell->tag);
      buffer[cell->tag] = '\0';
    }
    return TRUE;
  }
  if (cell->tag == DWT_BLANK) {
    if (buffer) buffer[0] = '\0';
    return TRUE;
  }
  return FALSE;
}

LPSTR DWFORMATCELL(LPCDWCELL cell, WORD FAR* alignment, WORD widthPlaces, WORD style) {
  int width = HIBYTE(widthPlaces);
  if (width == 0 || width > 32) width = 32;
  int places = LOBYTE(widthPlaces);
  if (places > width - 2) places = width - 2;
  if (places < 0) places = 0;

  WORD align = kAlignBase;
  g_formatBuffer[0] = '\0';
  BYTE tag = cell ? cell->tag : 0;
  if (tag == DWT_NUMBER) {
    QZREAL real;
    std::memcpy(real.bytes, cell->value, sizeof real.bytes);
    switch (style & 0x0F) {
      case DWFMT_GENERAL:
        QZFormatRealGeneral(real, g_formatBuffer, width, places);
        break;
      case DWFMT_EXPONENTIAL:
        QZFormatRealExp(real, g_formatBuffer, width, places);
        break;
      case DWFMT_FIXED:
        QZFormatRealFixed(real, g_formatBuffer, width, places);
        break;
      default:
        QZFormatRealFixedOrExp(real, g_formatBuffer, width, places);
        break;
    }
    g_formatBuffer[sizeof g_formatBuffer - 1] = '\0';
    align |= DT_RIGHT;
  } else if (tag == DWT_BLANK) {
  } else if (tag == DWT_MISSING) {
    lstrcpy(g_formatBuffer, "--");
    align |= DT_CENTER;
  } else if (IsTextTag(tag)) {
    std::memcpy(g_formatBuffer, cell->value, tag);
    g_formatBuffer[tag] = '\0';
  } else {
    lstrcpy(g_formatBuffer, "??");
    align |= DT_CENTER;
  }
  if (alignment) *alignment = align;
  return g_formatBuffer;
}

WORD DWPARSESTRING(LPDWCELL cell, LPCSTR text) {
  if (!cell) return 0;
  // The cell is built from nothing, so no earlier bytes survive in it.
  *cell = DWCell{};
  if (!text) return DWBUILDBLANK(cell);
  while (*text == ' ') ++text;
  if (*text == '\0') return DWBUILDBLANK(cell);
  // "-" and "--" stand for a missing value; only a text starting with '-'
  // can be either.
  if (text[0] == '-' && (text[1] == '\0' || (text[1] == '-' && text[2] == '\0')))
    return DWBUILDMISSING(cell);
  if ((text[0] == '+' || text[0] == '-') && QZStrNICmp(text + 1, "inf", 3) == 0) {
    QZREAL inf = Infinity(text[0] == '-');
    return DWBUILDNUMERIC(cell, &inf);
  }
  QZREAL value;
  // Most cells of a file are plain numbers: tested and converted at once.
  if (qz::ReadWholeNumber(text, &value)) return DWBUILDNUMERIC(cell, &value);
  if (QZIsNumberString(text)) {
    value = QZStrToReal(text, nullptr);
    return DWBUILDNUMERIC(cell, &value);
  }
  return DWBUILDTEXT(cell, text);
}

}  // extern "C"
