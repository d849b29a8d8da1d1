// The cleaning pass after a selective rewrite: the braces of a group that
// carries no formatting of its own are removed, its contents kept. A group
// keeps its braces when it begins with a backslash, or when a control word
// stands at its own level (outside its nested groups): without its braces
// that word would reach past the group's end.
#include <texlo.h>

#include <cstring>

#include "chars.h"
#include "cleaning.h"
#include "work_buffer.h"
#include "writer_internal.h"

namespace texlo {
namespace {

struct Cleaning {
  LPCSTR text;
  char* keep;          // per byte of the text: the group opened here keeps its braces
  char* keepAtDepth;   // per open group, by depth
  WORD* openAt;        // the scan's stack of open groups
  size_t size;
};

bool EscapedCharacter(char c) { return c == '\\' || c == '{' || c == '}'; }

// Marks, before anything is written, the groups whose braces stay.
void MarkGroupsToKeep(Cleaning& c) {
  size_t open = 0;
  for (size_t i = 0; i < c.size; ++i) {
    const char ch = c.text[i];
    if (ch == '\\') {
      if (i + 1 >= c.size) break;
      if (!EscapedCharacter(c.text[i + 1]) && open) c.keep[c.openAt[open - 1]] = 1;
      ++i;  // the escaped character or the word's first letter
    } else if (ch == '{') {
      if (i + 1 < c.size && c.text[i + 1] == '\\') c.keep[i] = 1;
      c.openAt[open++] = static_cast<WORD>(i);
    } else if (ch == '}') {
      if (open) --open;
    }
  }
}

short CALLBACK CleanEvent(RTFReadState* rs, RTFOutputState* out, RTFTextState*, short code,
                          LONG param, LPVOID userData) {
  auto* c = static_cast<Cleaning*>(userData);
  if (code == RTFE_BEGINGROUP || code == RTFE_ENDGROUP) {
    const size_t depth = static_cast<size_t>(rs->depth);
    if (depth == 0 || depth > c->size) return RTFERR_BRACES;
    if (code == RTFE_BEGINGROUP)
      c->keepAtDepth[depth - 1] = c->keep[static_cast<size_t>(rs->pos - 1 - rs->start)];
    if (c->keepAtDepth[depth - 1]) return RTFWRITE(out, code, 0);
    return 0;
  }
  const short r = RTFDEFWRITEPROC(out, code, param);
  return r ? r : RTFDEFREADPROC(rs, code, param);
}

}  // namespace

short CleanGroups(LPSTR buffer, short capacity) {
  // A buffer without capacity was never written, not even terminated.
  if (!buffer || capacity <= 0) return 0;
  const size_t size = strnlen(buffer, BytesFor(capacity) - 1);
  // One block holds the marks and both stacks.
  const size_t stackAt = (2 * size + 7) & ~size_t(7);
  WorkBuffer marks(stackAt + (size + 1) * sizeof(WORD));
  WorkBuffer work(BytesFor(capacity));
  if (!marks.ok() || !work.ok()) return RTFERR_NOMEMORY;
  Cleaning c{buffer, marks.data(), marks.data() + size,
             reinterpret_cast<WORD*>(marks.data() + stackAt), size};
  MarkGroupsToKeep(c);
  RTFOutputState out;
  RTFINITWRITESTATE(&out, work.data(), capacity);
  const short r = ReadWriting(&out, buffer, CleanEvent, &c, 0);
  if (!r) CopyBack(buffer, work.data(), capacity);
  return r;
}

}  // namespace texlo
