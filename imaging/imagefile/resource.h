// Ids of PICTAL's resources: strings 0 to 64 are the message ids.
#ifndef PICTAL_RESOURCE_H
#define PICTAL_RESOURCE_H

#define IDS_REFUSED_EXTENSIONS 65
#define IDS_VERSION 256

// The open and save templates' own controls, beside the file dialog's.
#define IDC_COPIES_LABEL 101
#define IDC_COPIES 102
#define IDC_OPEN_INFO 1536
#define IDC_SAVE_INFO 1540
#define IDC_FILE_TYPE_LABEL 202
#define IDC_FILE_TYPE 203

// The information dialog: labels, values and the second button.
#define IDC_TYPE_LABEL 101
#define IDC_HEIGHT_LABEL 102
#define IDC_WIDTH_LABEL 103
#define IDC_BITS_LABEL 104
#define IDC_COLORS_LABEL 106
#define IDC_MODIFIED_LABEL 107
#define IDC_HEIGHT 109
#define IDC_COLORS 111
#define IDC_WIDTH 112
#define IDC_BITS 113
#define IDC_TYPE 115
#define IDC_MODIFIED 116
#define IDC_INFO_ACTION 201

#endif  // PICTAL_RESOURCE_H
