// String ids of the graph page library.
#ifndef LORVA_RESOURCE_H
#define LORVA_RESOURCE_H

#define IDS_DESCRIBEVERSION 0

#endif  // LORVA_RESOURCE_H
