// String ids of PIXOR's resources.
#ifndef PIXOR_RESOURCE_H
#define PIXOR_RESOURCE_H

#define IDS_BADHANDLE 16
#define IDS_NOMEMORY 18
#define IDS_LOCKFAILURE 19
#define IDS_INTERNAL 20

// The colour reduction's messages; its results are these ids.
#define IDS_CR_CANCELLED 107
#define IDS_CR_INTERNAL 108
#define IDS_CR_NOMEMORY 116
#define IDS_CR_LOCK 117
#define IDS_CR_FASTFORMAT 122
#define IDS_CR_FASTTOOMANY 123
#define IDS_CR_FASTRANGE 124
#define IDS_CR_FASTHANDLE 125
#define IDS_CR_REMAPPING 200
#define IDS_CR_CAPTION 201
#define IDS_CR_FINDING 202
#define IDS_VERSION 256

#endif  // PIXOR_RESOURCE_H
