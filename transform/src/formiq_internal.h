// The library's own state and the helpers its parts share: the context
// slots, the resource instance, allocation, the floating-point capture and
// the conversion of reals into the 16- and 32-bit fields.
#ifndef FORMIQ_INTERNAL_H
#define FORMIQ_INTERNAL_H

#include <formiq.h>
#include <qzsupport.h>
#include <w16float.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

struct EVNode;
struct EVSymbol;
struct EVStatement;

// The destination hook: writes a variable's value to its destination.
typedef WORD(CALLBACK* EVDESTINATIONPROC)(LPVOID symbol);
// The trace hook: called with a node and the element count; non-zero stops.
typedef BOOL(CALLBACK* EVTRACEPROC)(LPVOID node, int count);

// The error record of a context.
struct EVErrorRecord {
  WORD category;
  WORD code;
  LPSTR name;  // points at the context's name text, or null
};

// Paths in the file name field: the platform's path buffer.
constexpr int kEVFileNameSize = 260;
constexpr int kEVErrorNameSize = 80;

// One transform context. A free slot is all zero.
struct EVContext {
  WORD id;
  WORD owner;
  HWND editWindow;
  HWND worksheetWindow;
  WORD modified;
  HDW tempWorksheet;
  WORD trigUnits;
  WORD watch;
  WORD singleStep;
  HLOCAL savedText;
  char fileName[kEVFileNameSize];
  short editorLeft, editorTop, editorRight, editorBottom;
  WORD maximized;
  HWND traceDialog;
  FARPROC traceDialogProc;
  WORD traceContinue;
  WORD traceCancel;
  WORD allowRedefinition;
  EVSymbol* firstSymbol;
  EVSymbol* lastSymbol;
  EVSymbol* analysedSymbol;
  HDW worksheet;
  EVErrorRecord error;
  EVDESTINATIONPROC destinationHook;
  long double trigFactor;
  WORD abort;
  EVSymbol* currentSymbol;
  WORD depth;
  EVStatement* firstStatement;
  EVStatement* lastStatement;
  WORD fpError;
  char errorName[kEVErrorNameSize];
  WORD savedModified;
  WORD savedTrigUnits;
  WORD traceFrequency;
  WORD elementCounter;
  EVTRACEPROC traceHook;
};

namespace formiq {

constexpr int kContextSlots = 4;

// The trig factors. Degrees and grads are the extended reals nearest
// pi/180 and pi/200; the double values would put sin(30 degrees) below 0.5.
constexpr long double kRadiansFactor = 1.0L;
constexpr long double kDegreesFactor = 0.0174532925199432957692369076848861271344L;
constexpr long double kGradsFactor = 0.0157079632679489661923132169163975144210L;

struct LibraryState {
  HINSTANCE instance = HINSTANCE();
  HINSTANCE resources = HINSTANCE();
  WORD useCount = 0;
  WORD selected = 0;  // the selected context's id, 0 for none
  // The limits of the last set-up: one past the largest valid column and
  // row. 32 bits, so that a largest row of 0xFFFF does not wrap to 0.
  DWORD columnLimit = 0;
  DWORD rowLimit = 0;
  // The temporary worksheet's next free column.
  DWORD nextTempColumn = 0;
  EVContext slots[kContextSlots] = {};
};
LibraryState& State();

HINSTANCE OwnInstance();
HINSTANCE ResourceInstance();
// A text of the resource instance: at most size - 1 characters; the length
// (0 when it does not load).
int LoadText(UINT id, LPSTR buffer, int size);

// The selected context, null when none is.
EVContext* Current();
// The open context with that id, null when none has it.
EVContext* FindContext(WORD id);

// Keeps the selected context across a call that may run a message loop.
class SelectionKeeper {
 public:
  SelectionKeeper() : selected_(State().selected) {}
  ~SelectionKeeper() { State().selected = selected_; }
  SelectionKeeper(const SelectionKeeper&) = delete;
  SelectionKeeper& operator=(const SelectionKeeper&) = delete;

 private:
  WORD selected_;
};

// The current trig units, read back from the trig factor.
WORD CurrentTrigUnits(const EVContext& context);
// The destination hook that writes nothing.
WORD CALLBACK NoDestination(LPVOID symbol);

// ---- Allocation ----
// Zero-filled blocks for nodes, symbols, records and texts; null when the
// memory cannot be had. Not the platform's local heap: its handles are one
// table for the whole process, which a large transform would use up.
void* EVLocalAlloc(size_t bytes);
void EVLocalFree(void* block);

// ---- Pending nodes, statement serials, texts ----
int EVRememberUnresolvedExpr(EVNode* node);
void EVReleasePending(BOOL release);
void EVForgetPending();
WORD EVNextStatementSerial(BOOL advance);
void EVResetStatementSerial();
LPSTR EVStripBlanks(LPSTR text);
LPSTR EVDupText(LPCSTR text, int length);

// The expression layer's release of a node and of the symbol table.
void EVReleaseExpr(EVNode* node);
void EVKillSymbols(EVContext& context);

// ---- Floating-point errors ----
// Records a floating-point error code in the selected context.
void SetFpError(WORD code);
// The check after each evaluated node: overflow gives 10, else divide by
// zero 9, else invalid 7; with none of them the status flags are cleared.
void CheckFpStatus();
// The library's floating-point signal handler.
void FpSignalHandler(int signal, int code);

// The capture an evaluation runs under: the library's signal handler, every
// exception masked, the status cleared; the caller's handler and control
// word come back at the end.
class FpCapture {
 public:
  FpCapture();
  ~FpCapture();
  FpCapture(const FpCapture&) = delete;
  FpCapture& operator=(const FpCapture&) = delete;

 private:
  FPSIGNALPROC handler_;
  unsigned int control_;
};

// The math functions the built-ins use, each reporting its errors the way
// the math library's error hook does: domain (1) gives the missing value, or
// a NaN argument passed through with the code cleared; singularity (2),
// overflow (3) and underflow (4) keep the function's result.
namespace math {
long double Pow(long double x, long double y);
long double Exp(long double x);
long double Log(long double x);
long double Log10(long double x);
long double Sqrt(long double x);
long double Sin(long double x);
long double Cos(long double x);
long double Tan(long double x);
long double Asin(long double x);
long double Acos(long double x);
long double Atan(long double x);
long double Sinh(long double x);
long double Cosh(long double x);
long double Tanh(long double x);
long double Floor(long double x);
long double Fmod(long double x, long double y);
}  // namespace math

// The missing value: all 80 bits set.
long double MissingValue();

// The whole part of a real in a field of type T, saturated at the field's
// range; 0 for NaN. Every real that becomes a position, count, step, seed or
// limit goes through here: a direct conversion of an out-of-range value is
// undefined.
template <class T>
constexpr T WholePart(long double value) {
  static_assert(std::numeric_limits<T>::is_integer);
  if (value != value) return T(0);
  constexpr long double lowest = static_cast<long double>(std::numeric_limits<T>::lowest());
  constexpr long double highest = static_cast<long double>(std::numeric_limits<T>::max());
  if (value <= lowest) return std::numeric_limits<T>::lowest();
  if (value >= highest) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// ---- Worksheet helpers ----
long double Factorial(long double x);
WORD UsedColumnExtent(WORD firstColumn, WORD lastColumn);
WORD UsedRowExtent(WORD firstRow, WORD lastRow);

namespace testing {
// The nth EVLocalAlloc from now fails (0: none fails).
void FailLocalAllocAt(unsigned n);
// The blocks of EVLocalAlloc not yet freed.
long LiveBlocks();
// The release the pending list calls for its nodes (null: the library's).
void SetNodeRelease(void (*release)(EVNode*));
// Forgets the library's state: slots, selection, counts, the pending list.
void ResetLibrary();
}  // namespace testing

}  // namespace formiq

#endif  // FORMIQ_INTERNAL_H
