// Wrapping a range of plain characters in a group that starts with a control
// word: \b over characters 1 to 3 of abcd gives a{\b bc}d.
#include <texlo.h>

#include "cleaning.h"
#include "work_buffer.h"

namespace {

struct Wrap {
  short code;
  LONG param;
};

short OpenWrap(RTFOutputState* out, const Wrap* w) {
  const short r = RTFWRITE(out, RTFE_BEGINGROUP, 0);
  return r ? r : RTFWRITE(out, w->code, w->param);
}

// Inside the range the characters are written as they are; every other event
// closes the wrapping group, is written, and opens the group again, so that
// the word holds across every group boundary and formatting change.
short CALLBACK WrapEvent(RTFReadState*, RTFOutputState* out, RTFTextState*, short code,
                         LONG param, LPVOID userData) {
  const auto* w = static_cast<const Wrap*>(userData);
  if (code == RTFE_CHAR) return RTFDEFWRITEPROC(out, code, param);
  if (code == RTFE_END || code == RTFE_CHARSET) return 0;
  short r = RTFWRITE(out, RTFE_ENDGROUP, 0);
  if (!r) r = RTFDEFWRITEPROC(out, code, param);
  if (!r) r = OpenWrap(out, w);
  return r;
}

}  // namespace

extern "C" {

short _RTFSELECTIVEINSERTREWRITE(LPSTR buffer, short capacity, LPCSTR text, WORD from, WORD to,
                                 short code, short param, short flag) {
  const Wrap w{code, param};
  auto* wrap = const_cast<Wrap*>(&w);
  RTFOutputState out;
  RTFINITWRITESTATE(&out, buffer, capacity);
  // Up to the range's first character, the words right before it included.
  short r = _RTFSELECTIVEREADANDWRITE(&out, text, RTFREWRITEALLCALLBACK, nullptr, RTFNILCALLBACK,
                                      nullptr, RTFNILCALLBACK, nullptr, from, to,
                                      RTFM_AFTERAFTERLAST, flag);
  if (!r) r = OpenWrap(&out, wrap);
  if (!r)
    r = _RTFSELECTIVEREADANDWRITE(&out, text, RTFNILCALLBACK, nullptr, WrapEvent, wrap,
                                  RTFNILCALLBACK, nullptr, from, to, RTFM_AFTERAFTERLAST, flag);
  if (!r) r = RTFWRITE(&out, RTFE_ENDGROUP, 0);
  // From the words right after the range's last character to the end.
  if (!r)
    r = _RTFSELECTIVEREADANDWRITE(&out, text, RTFNILCALLBACK, nullptr, RTFNILCALLBACK, nullptr,
                                  RTFREWRITEALLCALLBACK, nullptr, from, to, RTFM_AFTERAFTERLAST,
                                  flag);
  return r ? r : texlo::CleanGroups(buffer, capacity);
}

short RTFSELECTIVEINSERTREWRITE(LPSTR text, short capacity, WORD from, WORD to, short code,
                                short param, short flag) {
  if (!text) return 0;
  texlo::WorkBuffer work(texlo::BytesFor(capacity));
  if (!work.ok()) return RTFERR_NOMEMORY;
  const short r =
      _RTFSELECTIVEINSERTREWRITE(work.data(), capacity, text, from, to, code, param, flag);
  if (!r) texlo::CopyBack(text, work.data(), capacity);
  return r;
}

}  // extern "C"
