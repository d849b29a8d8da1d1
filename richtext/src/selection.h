// The selective read: the events of a text split into the part before a
// range of plain characters, the range and the part after it, each with its
// own callback.
#ifndef TEXLO_SELECTION_H
#define TEXLO_SELECTION_H

#include <texlo.h>

namespace texlo {

// Runs the cleaning pass over a buffer of the given capacity in place: the
// braces of groups that carry no formatting of their own are removed.
short CleanGroups(LPSTR buffer, short capacity);

}  // namespace texlo

#endif  // TEXLO_SELECTION_H
