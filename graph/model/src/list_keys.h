// The keys of a child list taken before a walk that changes lists: deleting
// or copying children may unlink nodes of the list being walked.
#ifndef GP_LIST_KEYS_H
#define GP_LIST_KEYS_H

#include <qz_list.h>

#include <vector>

std::vector<WORD> GPListKeys(HLOCAL first);

#endif  // GP_LIST_KEYS_H
