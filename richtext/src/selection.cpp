// Selective read-and-write: one read of a text whose events go to the
// callback of the part they lie in, before, inside or after a range of
// plain characters.
#include <texlo.h>

#include <cstdint>

#include "cleaning.h"
#include "work_buffer.h"

namespace {

// Shares one read among three callbacks by counting plain characters from 0. SelectiveEvent is
// what the reader calls: it forwards each event to the current part, counts characters and
// switches parts at the boundaries. For a range with from below to, the mode decides only which
// side gets the formatting that lies between two characters at a boundary. The buffer functions
// clean the groups after a successful read, and the rewriting ones work on a separate buffer that
// is copied back last.
struct RTFSelection {
  RTFREADPROC current;
  LPVOID currentData;
  RTFREADPROC before;
  LPVOID beforeData;
  RTFREADPROC inside;
  LPVOID insideData;
  RTFREADPROC after;
  LPVOID afterData;
  WORD from;
  WORD to;
  WORD counter;
  WORD mode;
};

void EnterInside(RTFSelection* s) {
  s->current = s->inside;
  s->currentData = s->insideData;
}

void EnterAfter(RTFSelection* s) {
  s->current = s->after;
  s->currentData = s->afterData;
}

short Pass(RTFSelection* s, RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, short code,
           LONG param) {
  // A part with a null callback writes nothing and reports success, but its characters are still
  // counted.
  return s->current ? s->current(rs, out, ts, code, param, s->currentData) : 0;
}

short CALLBACK SelectiveEvent(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts,
                              short code, LONG param, LPVOID userData) {
  auto* s = static_cast<RTFSelection*>(userData);
  if (code != RTFE_CHAR) {
    // A callback that has already skipped a destination leaves the position on the closing brace,
    // where the second skip below stops at once.
    const short r = Pass(s, rs, out, ts, code, param);
    if (r) return r;
    // Whatever the part did, a skipped destination is skipped.
    return RTFDEFREADPROC(rs, code, param);
  }
  // In ab\b c with from 2, this mode gives \b to the inside part, because b has just been passed.
  // Without it the switch waits for c, and \b goes to the part before.
  const bool insideAfterPrevious = s->mode & RTFM_INSIDEAFTERPREVIOUS;
  const bool afterAfterLast = s->mode & RTFM_AFTERAFTERLAST;
  // A range with from at or beyond to has no inside part, whatever the mode.
  const bool range = s->from < s->to;
  // These tests come before the character is passed, so it already goes to the new part. With to 4
  // the fifth character, number 4, is the first one after the range.
  if (!afterAfterLast && s->counter >= s->to)
    EnterAfter(s);
  else if (range && !insideAfterPrevious && s->counter == s->from)
    EnterInside(s);
  const short r = Pass(s, rs, out, ts, code, param);
  ++s->counter;
  // Here the counter already includes the character just passed. With to 4 the switch follows
  // character number 3, so formatting right behind it belongs to the part after.
  if (afterAfterLast && s->counter >= s->to)
    EnterAfter(s);
  else if (range && insideAfterPrevious && s->counter == s->from)
    EnterInside(s);
  if (r) return r;
  return RTFDEFREADPROC(rs, code, param);
}

}  // namespace

extern "C" {

short _RTFSELECTIVEREADANDWRITE(RTFOutputState* out, LPCSTR text, RTFREADPROC before,
                                LPVOID beforeData, RTFREADPROC inside, LPVOID insideData,
                                RTFREADPROC after, LPVOID afterData, WORD from, WORD to,
                                WORD mode, short flag) {
  RTFSelection s{before, beforeData, before, beforeData, inside, insideData, after, afterData,
                 from,   to,         0,      mode};
  // A range at 0 has no previous character to trigger the switch, so it is entered before the read
  // and takes in the formatting ahead of the first character.
  if ((mode & RTFM_INSIDEAFTERPREVIOUS) && from == 0 && from < to) EnterInside(&s);
  return texlo::ReadWriting(out, text, SelectiveEvent, &s, flag);
}

short RTFSELECTIVEREADANDWRITE(LPSTR buffer, short capacity, LPCSTR text, RTFREADPROC before,
                               LPVOID beforeData, RTFREADPROC inside, LPVOID insideData,
                               RTFREADPROC after, LPVOID afterData, WORD from, WORD to,
                               WORD mode, short flag) {
  RTFOutputState out;
  RTFINITWRITESTATE(&out, buffer, capacity);
  const short r = _RTFSELECTIVEREADANDWRITE(&out, text, before, beforeData, inside, insideData,
                                            after, afterData, from, to, mode, flag);
  // Groups are cleaned only after a complete read; an error is returned with the buffer as the
  // read left it.
  return r ? r : texlo::CleanGroups(buffer, capacity);
}

short RTFSELECTIVEREWRITE(LPSTR text, short capacity, RTFREADPROC before, LPVOID beforeData,
                          RTFREADPROC inside, LPVOID insideData, RTFREADPROC after,
                          LPVOID afterData, WORD from, WORD to, WORD mode, short flag) {
  if (!text) return 0;
  texlo::WorkBuffer work(texlo::BytesFor(capacity));
  if (!work.ok()) return RTFERR_NOMEMORY;
  RTFOutputState out;
  RTFINITWRITESTATE(&out, work.data(), capacity);
  short r = _RTFSELECTIVEREADANDWRITE(&out, text, before, beforeData, inside, insideData, after,
                                      afterData, from, to, mode, flag);
  // Cleaning happens on the work buffer, so a failure there leaves the caller's text unchanged
  // too.
  if (!r) r = texlo::CleanGroups(work.data(), capacity);
  if (!r) texlo::CopyBack(text, work.data(), capacity);
  return r;
}

// Drops one kind of control word inside the range. The two modes put the word just before the
// range inside and the word just behind it outside: for bold with from 1 and to 2, a\b b\b0 c
// loses \b but keeps \b0. Going through WORD keeps a negative code from being sign-extended in the
// pointer.
short RTFEXCLUSIVESELECTIVEREWRITE(LPSTR text, short capacity, WORD from, WORD to, short code,
                                   short flag) {
  return RTFSELECTIVEREWRITE(text, capacity, RTFREWRITEALLCALLBACK, nullptr,
                             RTFEXCLUDECMDCALLBACK,
                             reinterpret_cast<LPVOID>(static_cast<uintptr_t>(static_cast<WORD>(code))),
                             RTFREWRITEALLCALLBACK, nullptr, from, to,
                             RTFM_INSIDEAFTERPREVIOUS | RTFM_AFTERAFTERLAST, flag);
}

}  // extern "C"
