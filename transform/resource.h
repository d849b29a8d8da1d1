// String ids of the transform library. The error categories are ids 0 to 5
// and the error codes their own ids (formiq.h).
#ifndef FORMIQ_RESOURCE_H
#define FORMIQ_RESOURCE_H

#define IDS_DESCRIBEVERSION 10
#define IDS_SAVEFILETITLE 11
#define IDS_OPENFILETITLE 12
#define IDS_FILEFILTER 13
#define IDS_SIGNATURES 14
#define IDS_ERRORCAPTION 15
#define IDS_FILEMISSING 17
#define IDS_FILESELECTIONERROR 18
#define IDS_NOTTRANSFORMFILE 19
#define IDS_SAVECHANGES 20
#define IDS_UNTITLED 21
#define IDS_TRANSFORMS 22
#define IDS_WRONGVERSION 23
#define IDS_NOLANGUAGE 24
#define IDS_SAVINGTEXT 25

#endif  // FORMIQ_RESOURCE_H
