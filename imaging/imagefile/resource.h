// String ids of PICTAL's resources: 0 to 64 are the message ids.
#ifndef PICTAL_RESOURCE_H
#define PICTAL_RESOURCE_H

#define IDS_REFUSED_EXTENSIONS 65
#define IDS_VERSION 256

#endif  // PICTAL_RESOURCE_H
