// Resource ids of the image printing library. Error ids are the ids of
// their texts.
#ifndef PRINTOUT_RESOURCE_H
#define PRINTOUT_RESOURCE_H

#define PE_OK 0
#define PE_FILENOTFOUND 1
#define PE_NOMEMORY 2
#define PE_NOTIMPLEMENTED 3
#define PE_MEMORY 4
#define PE_BADHANDLE 5
#define PE_CANCELLED 6
#define PE_CANCELLED2 7
#define PE_NOWINDOW 8
#define PE_COMMDLG 9
#define PE_LISTBOX 10
#define PE_GENERAL 11
#define PE_NOSELECTION 12
#define PE_BADERROR 13
#define PE_MARGINS 14
#define PE_XSCALE 15
#define PE_YSCALE 16
#define IDS_VERSION 256

// The print dialog's additions to the standard print template.
#define IDC_WINDOWLIST 101
#define IDC_LAYOUT 104

// The "Printing" box of an image job.
#define IDC_PRINTING 401
#define IDC_PRINTSTATE 403

// The layout dialog.
#define IDC_RIGHTLABEL 110
#define IDC_BOTTOMLABEL 112
#define IDC_TOPMARGIN 114
#define IDC_LEFTMARGIN 115
#define IDC_BOTTOMMARGIN 116
#define IDC_RIGHTMARGIN 117
#define IDC_SCALE 119
#define IDC_XSCALE 120
#define IDC_YSCALE 121
#define IDC_XSCALELABEL 122
#define IDC_YSCALELABEL 123
#define IDC_DISPLAYTITLE 124
#define IDC_DISPLAYDATE 125
#define IDC_BESTFIT 160
#define IDC_STRETCH 161
#define IDC_MARGINS 170

#endif  // PRINTOUT_RESOURCE_H
