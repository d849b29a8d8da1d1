// Reading a text with a callback that writes: into a write state, into a
// buffer, and in place.
#include <qzsupport.h>
#include <texlo.h>

#include <cstring>

#include "work_buffer.h"

namespace texlo {

// Runs reads whose callback writes, with the output going to a write state, to a caller's buffer,
// or to a work buffer that replaces the text afterwards. The buffer variants set up a write state
// and pass through _RTFREADANDWRITE to ReadWriting, where a full output becomes an error.
// RTFWRITEFORMALSTRING instead writes a header word by word and appends a substring read
// separately. A WorkBuffer can end up without memory, so its users test ok() before touching the
// data.
WorkBuffer::WorkBuffer(size_t bytes)
    : data_(static_cast<char*>(QZGlobalAllocPtrDbg(static_cast<DWORD>(bytes), __FILE__, __LINE__))) {}

WorkBuffer::~WorkBuffer() {
  if (data_) QZGlobalFreePtrDbg(data_, __FILE__, __LINE__);
}

short ReadWriting(RTFOutputState* out, LPCSTR text, RTFREADPROC callback, LPVOID userData,
                  short flag) {
  RTFReadState rs;
  RTFINITREADSTATE(&rs, text, callback, userData, flag);
  const short r = RTFREAD(&rs, out, nullptr);
  // The reader ignores what a callback answers to a plain character, so a character that did not
  // fit shows up only in this flag. Without the test a cut text would count as success.
  if (r == 0 && out && (out->flags & RTFW_NOROOM)) return RTFERR_NOROOM;
  return r;
}

void CopyBack(LPSTR text, LPCSTR work, short capacity) {
  // The length is bounded one byte short of the buffer size, which keeps room for the terminator
  // written below.
  const size_t n = strnlen(work, BytesFor(capacity) - 1);
  std::memmove(text, work, n);
  text[n] = 0;
}

}  // namespace texlo

extern "C" {

short _RTFREADANDWRITE(RTFOutputState* out, LPCSTR text, RTFREADPROC callback, LPVOID userData,
                       short flag) {
  return texlo::ReadWriting(out, text, callback, userData, flag);
}

short RTFREADANDWRITE(LPSTR buffer, short capacity, LPCSTR text, RTFREADPROC callback,
                      LPVOID userData, short flag) {
  RTFOutputState out;
  RTFINITWRITESTATE(&out, buffer, capacity);
  return _RTFREADANDWRITE(&out, text, callback, userData, flag);
}

short RTFREWRITESTRING(LPSTR text, short capacity, RTFREADPROC callback, LPVOID userData,
                       short flag) {
  if (!text) return 0;
  // The output may grow past the characters not yet read, so it cannot be written over the text
  // during the read. It also leaves the text untouched when the read fails.
  texlo::WorkBuffer work(texlo::BytesFor(capacity));
  if (!work.ok()) return RTFERR_NOMEMORY;
  RTFOutputState out;
  RTFINITWRITESTATE(&out, work.data(), capacity);
  const short r = _RTFREADANDWRITE(&out, text, callback, userData, flag);
  if (r == 0) texlo::CopyBack(text, work.data(), capacity);
  return r;
}

short RTFWRITEFORMALSTRING(LPSTR buffer, LPCSTR text, RTFTextState* ts, WORD from, WORD to) {
  RTFOutputState out;
  RTFINITWRITESTATE(&out, buffer, 511);
  // Each step runs only if the ones before it succeeded, so r holds the first error.
  short r = RTFWRITE(&out, RTFE_BEGINGROUP, 0);
  if (!r) r = RTFWRITE(&out, RTFE_RTF, 1);
  if (!r) r = RTFWRITE(&out, RTFE_ANSI, 0);
  if (!r) r = RTFWRITECOLORTABLE(&out, ts ? ts->colorTable : nullptr);
  if (!r) r = RTFWRITEFONTTABLE(&out, ts ? ts->fontTable : nullptr);
  if (r) return r;
  texlo::WorkBuffer sub(512);
  if (!sub.ok()) return RTFERR_NOMEMORY;
  // A substring that cannot be made is -1, unless memory ran out.
  r = text ? texlo::RichSubstring(sub.data(), text, from, to) : RTFERR_NOROOM;
  if (r) return r == RTFERR_NOMEMORY ? r : RTFERR_NOROOM;
  // The substring goes in as it stands: it follows a brace, so no separator
  // can be needed.
  r = RTFPUTSTRING(&out, sub.data());
  if (!r) r = RTFWRITE(&out, RTFE_ENDGROUP, 0);
  return r;
}

}  // extern "C"
