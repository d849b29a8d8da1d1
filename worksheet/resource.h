// String ids of TABRIN's resources. The error codes 36097..36111 are their
// own string ids.
#define IDS_DESCRIBEVERSION 1
#define IDS_CAPTION 128
#define IDS_WRONGVERSION 133
#define IDS_UNDO 144
#define IDS_REDO 145
#define IDS_CANNOTUNDO 146
#define IDS_NOTHINGTOUNDO 147
#define IDS_COLUMNS_ALL 4
#define IDS_COLUMNS_ALL_MANY 5
#define IDS_ROW 6
#define IDS_ROWS 7
#define IDS_COLUMN 8
#define IDS_COLUMNS 9
#define IDS_OF 18
#define IDS_ENTIRE 19
#define IDS_DATANAME 130
#define IDS_UNSUPPORTED 131
#define IDS_CLIPBOARDMEMORY 320
#define IDS_PASTEOVERFLOW 321
#define IDS_PASTENOTHING 322
// Command names are strings 0x0D00 + code.
#define IDS_COMMANDBASE 0x0D00
