// Resource ids of the column statistics library.
#ifndef STATLO_RESOURCE_H
#define STATLO_RESOURCE_H

#define IDS_DESCRIBEVERSION 0
#define IDS_CAPTION 1
#define IDS_ROWLABELWIDTH 2
#define IDS_PREFCAPTION 100
#define IDS_BADWIDTH 101
#define IDS_BADPLACES 102
#define IDS_NOSUBSCRIBE 1000
#define IDS_NOMEMORY 1001
#define IDS_WRONGVERSION 1002
#define IDS_STATNAME 2048

// The preferences dialog "CSPREF".
#define IDC_SHOWN 101
#define IDC_NOTSHOWN 102
#define IDC_SHOW 103
#define IDC_HIDE 104
#define IDC_DOWN 106
#define IDC_ABOUT 108
#define IDC_UP 109
#define IDC_WIDTH 110
#define IDC_PLACES 111
// The three format buttons keep consecutive ids, 112 to 114, because CheckRadioButton is given the
// first and the last, clears every button in that range and then checks one of them.
#define IDC_GENERAL 112
#define IDC_FIXED 113
#define IDC_EXPONENTIAL 114

#endif  // STATLO_RESOURCE_H
