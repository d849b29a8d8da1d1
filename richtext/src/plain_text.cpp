// Plain characters: counting them, plain text to rich text and back, and the
// rich and plain substrings of a range.
#include <texlo.h>

#include <cstdint>

#include "work_buffer.h"

namespace {

// The counting, stripping and substring functions each run the reader once with a callback suited
// to the task, while PLAINTEXTTORTF goes straight to the writer. The substring functions receive
// no buffer size, so they apply this fixed capacity and the caller's buffer has to have room for
// it. The exported functions report a failure as null, or as 0 for the count.
constexpr short kCapacity = 511;

// The user data of RTFEXCLUDECMDCALLBACK that leaves out the plain
// characters.
const LPVOID kNoCharacters = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(RTFE_CHAR));

}  // namespace

namespace texlo {

// Both outer parts drop characters but keep formatting, so the substring looks as it did in place.
// With from 2 and to 4, abcdef yields cd: to is exclusive.
short RichSubstring(LPSTR output, LPCSTR text, WORD from, WORD to) {
  return RTFSELECTIVEREADANDWRITE(output, kCapacity, text, RTFEXCLUDECMDCALLBACK, kNoCharacters,
                                  RTFREWRITEALLCALLBACK, nullptr, RTFEXCLUDECMDCALLBACK,
                                  kNoCharacters, from, to, RTFM_AFTERAFTERLAST, 0);
}

}  // namespace texlo

extern "C" {

WORD RTFSTRLEN(LPCSTR text) {
  WORD count = 0;
  RTFReadState rs;
  RTFINITREADSTATE(&rs, text, RTFCOUNTCHARSCALLBACK, &count, 0);
  // A failed read discards what was counted: ab} gives 0, as an empty text does.
  return RTFREAD(&rs, nullptr, nullptr) == 0 ? count : 0;
}

LPSTR PLAINTEXTTORTF(LPSTR output, LPCSTR plain, short capacity) {
  if (!output || !plain || capacity <= 0) return nullptr;
  RTFOutputState out;
  RTFINITWRITESTATE(&out, output, capacity);
  return RTFWRITESTRING(&out, plain) == 0 ? output : nullptr;
}

LPSTR RTFTOPLAINTEXT(LPSTR output, LPCSTR text, short capacity) {
  if (!output || !text || capacity < 2) return nullptr;
  RTFOutputState out;
  RTFINITWRITESTATE(&out, output, capacity);
  // Output is written directly, so a null result can leave part of the text in it.
  return _RTFREADANDWRITE(&out, text, RTFREWRITECHARSCALLBACK, nullptr, 0) == 0 ? output
                                                                                 : nullptr;
}

LPSTR RTFSUBSTR(LPSTR output, LPCSTR text, WORD from, WORD to) {
  if (!output || !text) return nullptr;
  return texlo::RichSubstring(output, text, from, to) == 0 ? output : nullptr;
}

LPSTR RTFPLAINTEXTSUBSTR(LPSTR output, LPCSTR text, WORD from, WORD to) {
  if (!output || !text) return nullptr;
  const short r = RTFSELECTIVEREADANDWRITE(output, kCapacity, text, RTFNILCALLBACK, nullptr,
                                           RTFREWRITECHARSCALLBACK, nullptr, RTFNILCALLBACK,
                                           nullptr, from, to, RTFM_AFTERAFTERLAST, 0);
  return r == 0 ? output : nullptr;
}

}  // extern "C"
