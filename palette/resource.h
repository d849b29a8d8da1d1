// String ids of the palette library: each error code is the id of its text.
#ifndef PALETTE_RESOURCE_H
#define PALETTE_RESOURCE_H

#define PALERR_BADARGS 1
#define PALERR_NOMEMORY 2
#define PALERR_LOCK 3
#define PALERR_BADWINDOW 4
#define PALERR_INTERNAL 5
#define PALERR_NORESOURCES 6
#define PALERR_BADDIB 7
#define PALERR_BADPALETTE 8
#define PALERR_MISMATCH 9
#define PALERR_BADINDEX 10
#define PALERR_NOTIMPLEMENTED 11
#define PALERR_BADHEADER 12
#define IDS_PALVERSION 256

#endif  // PALETTE_RESOURCE_H
