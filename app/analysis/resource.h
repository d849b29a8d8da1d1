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

// Overlay display and threshold planes.
#define IDS_OVERLAYNODC 16370
#define IDS_OVERLAYINTERNAL 18070
#define IDS_MAKINGTHRESHOLD 22521
#define IDS_THRESHOLDINUSE 22522

// Overlay arithmetic.
#define IDS_NOOVERLAYHEADER 18052
#define IDS_NOSOURCEOVERLAY 18060
#define IDS_NOSOURCE2OVERLAY 18061
#define IDS_BINMATHTITLE 22532
#define IDS_MATHNOT 22533
#define IDS_MATHOR 22534
#define IDS_MATHXOR 22535
#define IDS_MATHAND 22536
#define IDS_MATHCOPYING 22537

// Binary filters.
#define IDS_NOOVERLAY 18054
#define IDS_BADITERATIONS 21001
#define IDS_BADEDGESPEED 21002
#define IDS_FILTERTITLE 22530
#define IDS_APPLYINGFILTER 22531

// Annotation.
#define IDS_NOMOREPLANES 16468
#define IDS_NOOVERLAYALLOC IDS_NOOVERLAY
#define IDS_ZEROARROW 18153
#define IDS_NODRAWMODE 18154
#define IDS_GRIDSPACING 21004
#define IDD_ANNOTATIONTEXT 200
#define IDC_ANNOTATIONTEXT 201

// Burning planes into the image.
#define IDS_BURNNOT8BIT 22738  // its text is the save options' (files.rc)
#define IDS_BURNPROGRESS 22740

#endif  // PEXAL_ANALYSIS_RESOURCE_H
