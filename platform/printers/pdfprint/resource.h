// Control ids of the "PDFSETUP" dialog.
#define IDC_PAPER 101
#define IDC_PORTRAIT 102
#define IDC_LANDSCAPE 103
#define IDC_RESOLUTION 104
#define IDC_FOLDER 105
