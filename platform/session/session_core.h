// The session module's work, apart from its exports.
#ifndef SESSION_CORE_H
#define SESSION_CORE_H

#include <session.h>

namespace session {

short Restore(SessionRecord* record);
short Save(SessionRecord* record);
LPCSTR SessionErrorText(short code);

}  // namespace session

#endif  // SESSION_CORE_H
