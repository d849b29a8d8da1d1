// The page write or read in progress: one per module, so a progress pump
// that re-enters the library cannot start a second one over it.
#ifndef KWB_PAGE_JOB_H
#define KWB_PAGE_JOB_H

#include "kwb_internal.h"

namespace kwb {

struct PageJob {
  bool active = false;
  Stream* stream = nullptr;
  LPKWBREQUEST request = nullptr;
  WORD parentAttr = 0;  // the attribute through which the child is reached
  WORD context = 0;     // 0x7100 or 0x7101
  WORD error = 0;       // a stream failure or a cancel, which ends the page
};

extern PageJob g_pageJob;

// Starts the job on the request's page: 33049 while one runs, 33045 for a
// handle that is no live page.
WORD StartPageJob(LPKWBREQUEST request, Stream* s);

// A live graph object's type; a deleted block answers 0xFFFF.
inline bool IsObjectType(WORD type) { return type >= GPOT_PAGE && type <= GPOT_LAST; }

// The names of the object types in the progress texts.
const char* TypeName(WORD type);

}  // namespace kwb

#endif  // KWB_PAGE_JOB_H
