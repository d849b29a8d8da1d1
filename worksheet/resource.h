// String ids of TABRIN's resources. The error codes 36097..36111 are their
// own string ids.
#define IDS_DESCRIBEVERSION 1
#define IDS_CAPTION 128
#define IDS_WRONGVERSION 133
#define IDS_UNDO 144
#define IDS_REDO 145
#define IDS_CANNOTUNDO 146
#define IDS_NOTHINGTOUNDO 147
