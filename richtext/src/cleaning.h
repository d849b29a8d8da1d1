// The cleaning pass that follows a selective rewrite.
#ifndef TEXLO_CLEANING_H
#define TEXLO_CLEANING_H

#include <texlo.h>

namespace texlo {

// Runs the cleaning pass over a buffer of the given capacity in place: the
// braces of groups that carry no formatting of their own are removed.
short CleanGroups(LPSTR buffer, short capacity);

}  // namespace texlo

#endif  // TEXLO_CLEANING_H
