// INKOVA's texts and the controls of its "FSIMPRWG" dialog. The plug-in's
// codes are their own string ids, so a code's text is found by its number.
#ifndef INKOVA_RESOURCE_H
#define INKOVA_RESOURCE_H

#define IDS_VERSION 0
#define IDS_CAPTION 10000
#define IDS_READERROR 10014
#define IDS_END 30001
#define IDS_INSERTAT 30002
#define IDS_OVERWRITEAT 30003

#define IDS_BADPARAM 34817
#define IDS_CANTOPEN 34818
#define IDS_NOMEMORY 34819
#define IDS_NODATA 34820
#define IDS_INUSE 34821
#define IDS_NOSPIN 34955

#define IDC_FIRSTROW 102
#define IDC_LASTROW 103
#define IDC_FIRSTCOLUMN 104
#define IDC_LASTCOLUMN 105
#define IDC_FIRSTROWSPIN 106
#define IDC_LASTROWSPIN 107
#define IDC_FIRSTCOLUMNSPIN 108
#define IDC_LASTCOLUMNSPIN 109
#define IDC_TITLES 111
#define IDC_LOCATION 112
#define IDC_ROWSLABEL 201
#define IDC_COLUMNSLABEL 202

#endif  // INKOVA_RESOURCE_H
