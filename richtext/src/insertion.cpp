// Replacing a range of plain characters by plain text or by a rich fragment
// whose fonts and colours are mapped into the owner's tables.
#include <texlo.h>

#include <cstdint>
#include <cstring>

#include "chars.h"
#include "work_buffer.h"
#include "writer_internal.h"

namespace texlo {
namespace {

constexpr short kCapacity = 511;
constexpr size_t kBufferBytes = 512;

struct Insertion {
  WORD at;       // the plain-character position
  WORD counter;  // characters read so far
  LPCSTR what;
  bool rich;
};

// The writer's flags as the end of a written fragment leaves them, so that
// what follows the fragment gets its separator.
WORD FlagsAfter(LPCSTR text) {
  WORD flags = 0;
  for (size_t i = 0; text[i];) {
    if (text[i] != '\\') {
      flags = 0;
      ++i;
      continue;
    }
    if (!IsLetter(static_cast<unsigned char>(text[i + 1]))) {
      flags = 0;
      i += text[i + 1] ? 2 : 1;
      continue;
    }
    ++i;
    while (IsLetter(static_cast<unsigned char>(text[i]))) ++i;
    flags = RTFW_AFTERNAME;
    if (text[i] == '-' || IsDigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      while (IsDigit(static_cast<unsigned char>(text[i]))) ++i;
      flags = RTFW_AFTERWORD | RTFW_AFTERNUMBER;
    }
    // The white space that ends a word belongs to it.
    if (IsWhite(static_cast<unsigned char>(text[i]))) {
      ++i;
      flags = 0;
    }
  }
  return flags;
}

// A rich fragment goes in as it stands, with the separator rule applied at
// both of its ends: a blank in front when its first character would run into
// the word or number written before it, and the flags its end leaves.
short PutFragment(RTFOutputState* out, LPCSTR fragment) {
  if (!*fragment) return 0;
  if (NeedsSeparator(out->flags, static_cast<unsigned char>(fragment[0]))) {
    const short r = RTFPUTCHAR(out, ' ');
    if (r) return r;
  }
  const short r = RTFPUTSTRING(out, fragment);
  if (!r) out->flags = static_cast<WORD>((out->flags & RTFW_NOROOM) | FlagsAfter(fragment));
  return r;
}

short Insert(RTFOutputState* out, const Insertion* ins) {
  return ins->rich ? PutFragment(out, ins->what) : RTFWRITESTRING(out, ins->what);
}

short CALLBACK InsertEvent(RTFReadState* rs, RTFOutputState* out, RTFTextState*, short code,
                           LONG param, LPVOID userData) {
  auto* ins = static_cast<Insertion*>(userData);
  const bool counted = code == RTFE_CHAR || code == RTFE_END;
  short r = 0;
  if (counted && ins->at == 0 && ins->counter == 0) r = Insert(out, ins);
  if (!r) r = RTFDEFWRITEPROC(out, code, param);
  if (!r && counted && ++ins->counter == ins->at) r = Insert(out, ins);
  return r ? r : RTFDEFREADPROC(rs, code, param);
}

// Writes the text of work with the insertion at a position, and puts the
// result back into work.
short InsertAt(char* work, WORD at, LPCSTR what, bool rich) {
  WorkBuffer result(kBufferBytes);
  if (!result.ok()) return RTFERR_NOMEMORY;
  Insertion ins{at, 0, what ? what : "", rich};
  RTFOutputState out;
  RTFINITWRITESTATE(&out, result.data(), kCapacity);
  const short r = ReadWriting(&out, work, InsertEvent, &ins, 0);
  if (!r) CopyBack(work, result.data(), kCapacity);
  return r;
}

// The text without its plain characters [from, to); the formatting inside
// the range is kept.
short DeleteRange(char* work, LPCSTR text, WORD from, WORD to) {
  RTFOutputState out;
  RTFINITWRITESTATE(&out, work, kCapacity);
  return _RTFSELECTIVEREADANDWRITE(&out, text, RTFREWRITEALLCALLBACK, nullptr,
                                   RTFEXCLUDECMDCALLBACK, nullptr, RTFREWRITEALLCALLBACK,
                                   nullptr, from, to, 0, 0);
}

// A fragment's font and colour numbers become the indexes of the owner's
// entries that stand for them; a number no entry stands for is dropped.
short CALLBACK MergeEvent(RTFReadState* rs, RTFOutputState* out, RTFTextState*, short code,
                          LONG param, LPVOID userData) {
  const auto* ts = static_cast<const RTFTextState*>(userData);
  const auto number = static_cast<short>(LOWORD(param));
  short index = -1;
  switch (code) {
    case RTFE_CF:
    case RTFE_CB:
      index = RTFLOOKUPCOLORINDEX(ts ? ts->colorTable : nullptr, number);
      break;
    case RTFE_FONT:
      index = RTFLOOKUPFONTINDEX(ts ? ts->fontTable : nullptr, number);
      break;
    default:
      return RTFREWRITEALLCALLBACK(rs, out, nullptr, code, param, nullptr);
  }
  if (index >= 0) {
    const short r = RTFWRITE(out, code, index);
    if (r) return r;
  }
  return RTFDEFREADPROC(rs, code, param);
}

}  // namespace
}  // namespace texlo

extern "C" {

short RTFINSERTPLAINTEXT(LPSTR text, WORD from, WORD to, LPCSTR plain) {
  if (!text) return 0;
  texlo::WorkBuffer work(texlo::kBufferBytes);
  if (!work.ok()) return RTFERR_NOMEMORY;
  short r = texlo::DeleteRange(work.data(), text, from, to);
  if (!r) r = texlo::InsertAt(work.data(), from, plain, false);
  if (!r) texlo::CopyBack(text, work.data(), texlo::kCapacity);
  return r;
}

short RTFINSERTRTFTEXT(LPSTR text, WORD from, WORD to, LPCSTR fragment, RTFTextState* ts,
                       short flag) {
  if (!text) return 0;
  texlo::WorkBuffer merged(texlo::kBufferBytes);
  if (!merged.ok()) return RTFERR_NOMEMORY;
  short r = RTFREADANDWRITE(merged.data(), texlo::kCapacity, fragment, texlo::MergeEvent, ts, flag);
  if (r) return r;
  texlo::WorkBuffer work(texlo::kBufferBytes);
  if (!work.ok()) return RTFERR_NOMEMORY;
  r = texlo::DeleteRange(work.data(), text, from, to);
  if (!r) r = texlo::InsertAt(work.data(), from, merged.data(), true);
  if (!r) texlo::CopyBack(text, work.data(), texlo::kCapacity);
  return r;
}

}  // extern "C"
