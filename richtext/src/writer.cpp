// The writer: reader events back into rich text, within a fixed capacity.
// Special characters are escaped, and a blank goes between a control word
// and a following character only where the reader would misread them.
#include <texlo.h>

#include <array>
#include <cstring>

#include "chars.h"
#include "writer_internal.h"

namespace texlo {

bool NeedsSeparator(WORD flags, unsigned char c) {
  if (((flags & RTFW_AFTERNUMBER) && (IsDigit(c) || IsWhite(c))) ||
      ((flags & RTFW_AFTERWORD) && (IsLetter(c) || IsWhite(c))) ||
      ((flags & RTFW_AFTERNAME) && (IsLetter(c) || IsDigit(c) || IsWhite(c))))
    return true;
  // A word without its number yet (a name, or a family word) would take a
  // following digit or "-" as its parameter: "\b-" reads as \b0 and loses
  // the hyphen, "\fswiss3D" as family 3 with the face "D".
  const bool wordOpen = (flags & RTFW_AFTERNAME) ||
                        ((flags & RTFW_AFTERWORD) && !(flags & RTFW_AFTERNUMBER));
  return wordOpen && (c == '-' || IsDigit(c));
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
  if (n == 1)
    out->buffer[out->length] = *text;
  else
    std::memcpy(out->buffer + out->length, text, n);
  out->length = static_cast<short>(out->length + n);
  out->buffer[out->length] = 0;
  return 0;
}

// "\\" and the name of the first row with each code, made once: every control
// word written goes through here.
struct Command {
  char text[16];
  unsigned char length;  // 0 when no row has the code
};

const Command& CommandFor(short code) {
  static const auto commands = [] {
    std::array<Command, RTFE_UNDERLINE + 1> all{};
    for (const RTFControlWord* row = RTFControlWords; row->name; ++row) {
      Command& c = all[static_cast<size_t>(row->code)];
      if (c.length) continue;
      c.text[0] = '\\';
      size_t n = std::strlen(row->name);
      if (n > sizeof c.text - 2) n = sizeof c.text - 2;
      std::memcpy(c.text + 1, row->name, n);
      c.length = static_cast<unsigned char>(n + 1);
    }
    return all;
  }();
  static const Command none{};
  return code >= 0 && static_cast<size_t>(code) < commands.size() ? commands[size_t(code)] : none;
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
  // "%d" by hand: the writer formats a number for nearly every word.
  char text[7];
  char* end = text + sizeof text;
  char* p = end;
  int v = value < 0 ? -int(value) : int(value);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (value < 0) *--p = '-';
  const size_t n = static_cast<size_t>(end - p);
  return n == 1 ? RTFPUTCHAR(out, *p) : Append(out, p, n);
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
  const texlo::Command& command = texlo::CommandFor(code);
  if (!command.length) return 0;
  const short r = Append(out, command.text, command.length);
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
    case RTFE_UNDERLINE:
      return texlo::WriteWordAndNumber(out, code, 0, param == 0);
    case RTFE_ANSI:
      // \ansi alone reads as its default, 0, so the word always takes its
      // number: what is written reads back as the same event.
      return texlo::WriteWordAndNumber(out, code, param, true);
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
