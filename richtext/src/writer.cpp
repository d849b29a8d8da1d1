// The writer: reader events back into rich text, within a fixed capacity.
// Special characters are escaped, and a blank goes between a control word
// and a following character only where the reader would misread them.
#include <texlo.h>

#include <cstdio>
#include <cstring>

#include "chars.h"
#include "writer_internal.h"

namespace texlo {

bool NeedsSeparator(WORD flags, unsigned char c) {
  return ((flags & RTFW_AFTERNUMBER) && (IsDigit(c) || IsWhite(c))) ||
         ((flags & RTFW_AFTERWORD) && (IsLetter(c) || IsWhite(c))) ||
         ((flags & RTFW_AFTERNAME) && (IsLetter(c) || IsDigit(c) || IsWhite(c)));
}

void ClearWriteFlags(RTFOutputState* out) { out->flags &= RTFW_NOROOM; }

namespace {

constexpr WORD kWhatWasWritten = RTFW_AFTERNUMBER | RTFW_AFTERWORD | RTFW_AFTERNAME;

// Appends n characters when they fit; a put that does not fit writes
// nothing and is remembered.
short Append(RTFOutputState* out, const char* text, size_t n) {
  if (!out) return RTFERR_NOROOM;
  if (out->capacity <= 0 || !out->buffer ||
      static_cast<size_t>(out->length) + n > static_cast<size_t>(out->capacity)) {
    out->flags |= RTFW_NOROOM;
    return RTFERR_NOROOM;
  }
  std::memcpy(out->buffer + out->length, text, n);
  out->length = static_cast<short>(out->length + n);
  out->buffer[out->length] = 0;
  return 0;
}

const char* CommandName(short code) {
  for (const RTFControlWord* row = RTFControlWords; row->name; ++row)
    if (row->code == code) return row->name;
  return nullptr;
}

const char* FamilyName(WORD value) {
  for (const RTFControlWord* row = RTFFontFamilies; row->name; ++row)
    if (row->code == RTFE_FAMILY && static_cast<WORD>(row->defaultParam) == value)
      return row->name;
  return RTFFontFamilies[0].name;
}

short WriteChar(RTFOutputState* out, unsigned char c) {
  short r = 0;
  if (NeedsSeparator(out->flags, c)) r = Append(out, " ", 1);
  if (!r) {
    const bool escaped = c == 0x08 || c == 0x0B || c == '\\' || c == '{' || c == '}';
    const char text[2] = {escaped ? '\\' : static_cast<char>(c), static_cast<char>(c)};
    r = escaped ? Append(out, text, 2) : Append(out, text + 1, 1);
  }
  out->flags &= static_cast<WORD>(~kWhatWasWritten);
  return r;
}

short WriteWordAndNumber(RTFOutputState* out, short code, LONG param, bool withNumber) {
  short r = RTFPUTCOMMAND(out, code);
  if (!r && withNumber) r = RTFPUTNUMERIC(out, param);
  return r;
}

}  // namespace
}  // namespace texlo

using texlo::Append;

extern "C" {

short RTFINITWRITESTATE(RTFOutputState* out, LPSTR buffer, short capacity) {
  if (!out) return 0;
  out->buffer = buffer;
  out->length = 0;
  out->capacity = capacity;
  out->flags = 0;
  if (capacity > 0 && buffer) buffer[0] = 0;
  return 0;
}

short RTFPUTCHAR(RTFOutputState* out, char c) { return Append(out, &c, 1); }

short RTFPUTSTRING(RTFOutputState* out, LPCSTR text) {
  if (!text) text = "";
  const size_t n = std::strlen(text);
  if (n == 1) return RTFPUTCHAR(out, text[0]);
  return Append(out, text, n);
}

short RTFPUTINT(RTFOutputState* out, short value) {
  char text[7];
  std::snprintf(text, sizeof text, "%d", value);
  return RTFPUTSTRING(out, text);
}

short RTFPUTNUMERIC(RTFOutputState* out, LONG value) {
  if (!out) return RTFERR_NOROOM;
  out->flags = static_cast<WORD>((out->flags & ~RTFW_AFTERNAME) | RTFW_AFTERWORD);
  if (value > 32767) value = 32767;
  if (value < -32767) value = -32767;
  const short r = RTFPUTINT(out, static_cast<short>(value));
  if (!r) out->flags |= RTFW_AFTERNUMBER;
  return r;
}

short RTFPUTCOMMAND(RTFOutputState* out, short code) {
  const char* name = texlo::CommandName(code);
  if (!name) return 0;
  char text[16] = "\\";
  std::strncat(text, name, sizeof text - 2);
  const short r = RTFPUTSTRING(out, text);
  if (!r) out->flags |= RTFW_AFTERNAME;
  return r;
}

short RTFWRITE(RTFOutputState* out, short code, LONG param) {
  if (!out) return RTFERR_NOROOM;
  switch (code) {
    case RTFE_CHAR:
      return texlo::WriteChar(out, static_cast<unsigned char>(param));
    case RTFE_BEGINGROUP:
      texlo::ClearWriteFlags(out);
      return RTFPUTCHAR(out, '{');
    case RTFE_ENDGROUP:
      texlo::ClearWriteFlags(out);
      return RTFPUTCHAR(out, '}');
    case RTFE_RTF:
    case RTFE_RED:
    case RTFE_BLUE:
    case RTFE_GREEN:
    case RTFE_FONT:
      return texlo::WriteWordAndNumber(out, code, param, true);
    case RTFE_COLORTBL:
    case RTFE_PAR:
    case RTFE_FONTTBL:
      return RTFPUTCOMMAND(out, code);
    case RTFE_CF:
    case RTFE_CB:
    case RTFE_UP:
    case RTFE_DOWN:
    case RTFE_FONTSIZE:
      return texlo::WriteWordAndNumber(out, code, param,
                                       static_cast<DWORD>(param) != 0x80000000UL);
    case RTFE_BOLD:
    case RTFE_ITALIC:
    case RTFE_ANSI:
    case RTFE_UNDERLINE:
      return texlo::WriteWordAndNumber(out, code, 0, param == 0);
    case RTFE_FAMILY: {
      char text[16] = "\\";
      std::strncat(text, texlo::FamilyName(static_cast<WORD>(param)), sizeof text - 2);
      const short r = RTFPUTSTRING(out, text);
      if (!r) out->flags |= RTFW_AFTERWORD;
      return r;
    }
    default:
      return 0;
  }
}

short RTFWRITESTRING(RTFOutputState* out, LPCSTR text) {
  if (!text) return 0;
  for (; *text; ++text) {
    const short r = RTFWRITE(out, RTFE_CHAR, static_cast<signed char>(*text));
    if (r) return r;
  }
  return 0;
}

short RTFDEFWRITEPROC(RTFOutputState* out, short code, LONG param) {
  const bool written = code == RTFE_CHAR || code == RTFE_BEGINGROUP || code == RTFE_ENDGROUP ||
                       (code >= RTFE_COLORTBL && code <= RTFE_ANSI) || code == RTFE_UNDERLINE ||
                       code == RTFE_END;
  if (!written) return 0;
  return RTFWRITE(out, code, static_cast<short>(LOWORD(param)));
}

}  // extern "C"
