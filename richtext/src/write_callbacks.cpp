// The standard callbacks of a read that writes: everything, the plain
// characters only, everything but one event, or a count of the characters.
#include <texlo.h>

#include <cstdint>

extern "C" {

short CALLBACK RTFREWRITEALLCALLBACK(RTFReadState* rs, RTFOutputState* out, RTFTextState*,
                                     short code, LONG param, LPVOID) {
  // Writing comes first: if it fails, the error goes back to the reader and the event gets no
  // default handling.
  const short r = RTFDEFWRITEPROC(out, code, param);
  return r ? r : RTFDEFREADPROC(rs, code, param);
}

short CALLBACK RTFREWRITECHARSCALLBACK(RTFReadState* rs, RTFOutputState* out, RTFTextState*,
                                       short code, LONG param, LPVOID) {
  if (code == RTFE_CHAR) {
    const short r = RTFDEFWRITEPROC(out, code, param);
    if (r) return r;
  }
  // Events that are not written still get their default handling, just as the characters do.
  return RTFDEFREADPROC(rs, code, param);
}

short CALLBACK RTFCOUNTCHARSCALLBACK(RTFReadState*, RTFOutputState*, RTFTextState*, short code,
                                     LONG, LPVOID userData) {
  // The count is added to what the caller's WORD already holds, so it must be set beforehand;
  // after 65535 it wraps to 0.
  if (code == RTFE_CHAR && userData) ++*static_cast<WORD*>(userData);
  return 0;
}

short CALLBACK RTFEXCLUDECMDCALLBACK(RTFReadState* rs, RTFOutputState* out, RTFTextState*,
                                     short code, LONG param, LPVOID userData) {
  // The pointer is not an address here: its low 16 bits are the code of the event to leave out.
  const auto excluded = static_cast<short>(LOWORD(reinterpret_cast<uintptr_t>(userData)));
  if (code != excluded) {
    const short r = RTFDEFWRITEPROC(out, code, param);
    if (r) return r;
  }
  return RTFDEFREADPROC(rs, code, param);
}

}  // extern "C"
