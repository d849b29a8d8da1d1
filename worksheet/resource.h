// String ids of TABRIN's resources. The error codes 36097..36111 are their
// own string ids.
#define IDS_DESCRIBEVERSION 1
#define IDS_CAPTION 128
#define IDS_WRONGVERSION 133
