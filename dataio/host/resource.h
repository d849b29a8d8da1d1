// TABRIO's string ids: the result texts 0 to 26 (15 has none) and the
// version text.
#ifndef TABRIO_RESOURCE_H
#define TABRIO_RESOURCE_H

#define IDS_VERSION 256

#endif  // TABRIO_RESOURCE_H
