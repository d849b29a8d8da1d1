// String ids of the graph page library.
#ifndef LORVA_RESOURCE_H
#define LORVA_RESOURCE_H

#define IDS_DESCRIBEVERSION 0
// The special words of unit fields.
#define IDS_WORD_AUTO 100
#define IDS_WORD_END 101

#endif  // LORVA_RESOURCE_H
