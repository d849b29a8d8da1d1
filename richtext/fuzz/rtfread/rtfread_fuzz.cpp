// The reader on arbitrary text: validation under both flags, and a read with
// a text state holding both tables and a callback that checks the depth at
// every event. Every result is one of the reader's, every face in the tables
// ends within its field, and no text state copy is left.
#include <memcheck.h>
#include <texlo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct Seen {
  bool broken = false;
  unsigned events = 0;
};

short CALLBACK Check(RTFReadState* rs, RTFOutputState*, RTFTextState* ts, short code, LONG param,
                     LPVOID userData) {
  auto* seen = static_cast<Seen*>(userData);
  ++seen->events;
  if (rs->depth < 0) seen->broken = true;
  if (!ts || ts->fontTable == nullptr || ts->colorTable == nullptr) seen->broken = true;
  return RTFDEFREADPROC(rs, code, param);
}

bool InSet(short r) {
  return r == 0 || r == RTFERR_BRACES || r == RTFERR_CHARSET || r == RTFERR_SYNTAX ||
         r == RTFERR_NOMEMORY;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // up to the first zero, as a caller's text ends
  const DWORD mark = MCCHECKPOINT();

  for (short flag : {short(0), short(1)})
    if (!InSet(RTFVALIDATETEXT(text.c_str(), flag))) __builtin_trap();

  RTFFontTable fonts;
  RTFColorTable colors;
  RTFCLEARFONTTABLE(&fonts);
  RTFCLEARCOLORTABLE(&colors);
  RTFTextState state;
  RTFRESETTEXTSTATE(&state);
  RTFSETTEXTSTATEFONTTABLE(&state, &fonts);
  RTFSETTEXTSTATECOLORTABLE(&state, &colors);
  Seen seen;
  RTFReadState rs;
  RTFINITREADSTATE(&rs, text.c_str(), Check, &seen, 0);
  const short r = RTFREAD(&rs, nullptr, &state);
  if (!InSet(r)) __builtin_trap();
  if (seen.broken || rs.depth < 0) __builtin_trap();
  // The read never stepped past the terminator nor before the text.
  if (rs.pos < text.c_str() || rs.pos > text.c_str() + text.size()) __builtin_trap();
  for (const RTFFontEntry& e : fonts.entries)
    if (!std::memchr(e.face, 0, sizeof e.face)) __builtin_trap();
  if (state.parent != nullptr) __builtin_trap();
  if (MCREPORTLEAKS(mark) != 0) __builtin_trap();
  return 0;
}
