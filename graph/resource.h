// String ids of the graph page library.
#ifndef LORVA_RESOURCE_H
#define LORVA_RESOURCE_H

#define IDS_DESCRIBEVERSION 0
// The page library's box caption and its refusal of an old worksheet library.
#define IDS_PAGECAPTION 1
#define IDS_WRONGLIBRARY 1024
// The special words of unit fields.
#define IDS_WORD_AUTO 100
#define IDS_WORD_END 101
// Lists of names, items separated by "|".
#define IDS_COLOURNAMES 2000
#define IDS_GRAPHTYPES 2200
#define IDS_PLOTTYPES 2300
#define IDS_DIRECTIONNAMES 2301
#define IDS_DIRECTIONCODES 2302
#define IDS_DATAFORMATS 2303
#define IDS_BOXPLOTFORMATS 2304
#define IDS_SCALETYPES 2400
#define IDS_SHAPENAMES 2700
#define IDS_FILLNAMES 2701
#define IDS_SHAPECODES 2702
#define IDS_FILLCODES 2703
#define IDS_PATTERNNAMES 2800
#define IDS_DENSITYNAMES 2801
#define IDS_PATTERNCODES 2802
#define IDS_DENSITYCODES 2803

#endif  // LORVA_RESOURCE_H
