// Resource ids of the overlay, threshold, measurement and calibration code:
// string-table ids (every error id is the id of its message).
#ifndef PEXAL_ANALYSIS_RESOURCE_H
#define PEXAL_ANALYSIS_RESOURCE_H

// Overlay slots and planes.
#define IDS_NOOVERLAYPLANE 16467
#define IDS_OVERLAYINUSE 22523
#define IDS_CLEARALLOVERLAYS 22679
#define IDS_DISCARDOVERLAY 22680
#define IDS_OVERLAYDCTWICE 22783
#define IDS_OVERLAYDCNOTLENT 22782
#define IDS_FILLNOBRUSH 19012
#define IDS_FILLNOSELECT 19013
// A flood fill that found nothing to fill; deliberately without a text, as
// the annotation tool does not show it.
#define IDS_FILLFAILED 19033

// Annotation.
#define IDS_NOMOREPLANES 16468
#define IDS_NOOVERLAYALLOC 18054
#define IDS_ZEROARROW 18153
#define IDS_NODRAWMODE 18154
#define IDS_GRIDSPACING 21004
#define IDD_ANNOTATIONTEXT 200

// Burning planes into the image.
#define IDS_BURNNOT8BIT 22738
#define IDS_BURNPROGRESS 22740
#define IDC_ANNOTATIONTEXT 201

#endif  // PEXAL_ANALYSIS_RESOURCE_H
