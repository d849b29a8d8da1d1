// Tuples: where a plot's values come from, coordinate by coordinate, with
// the regression settings and the five functions that draw the regression
// curve and its bands.
#ifndef GP_TUPLE_H
#define GP_TUPLE_H

#include <gp_model.h>

// The render half's working fields of a tuple; the drawing fills them.
typedef struct GPTupleWork {
  WORD shown[3];  // the fit, the confidence and the prediction bands
} GPTupleWork;

typedef struct GPTupleRecord {
  GPObjectHeader header;  // the owner is the plot
  WORD tupleValue902;
  WORD tupleType;  // 2..6
  GPRegionSet sets[6];
  DWORD regressionFlags;
  short regressionOrder;  // 0..10
  WORD functions[5];      // the regression curve, then the four bands
  WORD currentRegion;     // 0..2
  BYTE regressionBlock[454];
  WORD curveIndex;
  GPTupleWork work;
} GPTupleRecord, FAR* LPGPTUPLE;

#define GPTUPLE_DATACHANGED 0x0100  // header flag: the plot reads its data again

extern const GPTypeEntry kGPTupleType;

HGLOBAL GPCreateTuple(HGLOBAL hPage);
GPVALUE GPGetTupleAttributeDirect(HGLOBAL hTuple, WORD wAttr, LPVOID lpArg);
GPVALUE GPSetTupleAttributeDirect(HGLOBAL hTuple, WORD wAttr, GPVALUE value);

#endif  // GP_TUPLE_H
