// Functions: a polynomial of order up to 20 in ten-byte reals between an
// input and an output chain of simple transforms, optionally negated and
// combined with a linked function, drawn by an owned Line with two owned
// label Texts.
#ifndef GP_FUNCTION_H
#define GP_FUNCTION_H

#include <gp_model.h>
#include <qz_real.h>

typedef struct GPFunctionRecord {
  GPObjectHeader header;
  WORD labelA;
  WORD labelB;
  WORD functionFlags;
  WORD order;  // 0..20
  WORD inputChain;
  WORD outputChain;
  WORD firstCoefficient;  // the range 0xA08 reads and writes, 0..21
  WORD lastCoefficient;
  WORD segments;
  WORD line;
  WORD linkedFunction;
  QZREAL xFrom;
  QZREAL xTo;
  QZREAL inputParameter;
  QZREAL outputParameter;
  // c0..c20, and one slot more so that the range 0..21 stays inside.
  QZREAL coefficients[22];
  QZREAL minimum;
  QZREAL maximum;
} GPFunctionRecord, FAR* LPGPFUNCTION;

#define GPFF_SUBTRACTLINKED 0x0200
#define GPFF_NEGATE 0x0400

// The longest chain of linked functions evaluation follows.
#define GPFUNCTION_MAXLINKS 32

extern const GPTypeEntry kGPFunctionType;

HGLOBAL GPCreateFunction(HGLOBAL hPage);
GPVALUE GPGetFunctionAttributeDirect(HGLOBAL hFunction, WORD wAttr, LPVOID lpArg);
GPVALUE GPSetFunctionAttributeDirect(HGLOBAL hFunction, WORD wAttr, GPVALUE value);

#endif  // GP_FUNCTION_H
