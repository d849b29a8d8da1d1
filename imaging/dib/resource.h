// String ids of PIXOR's resources.
#ifndef PIXOR_RESOURCE_H
#define PIXOR_RESOURCE_H

#define IDS_BADHANDLE 16
#define IDS_NOMEMORY 18
#define IDS_LOCKFAILURE 19
#define IDS_INTERNAL 20
#define IDS_VERSION 256

#endif  // PIXOR_RESOURCE_H
