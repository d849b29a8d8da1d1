// The floating-point error code of the selected context: the signal
// handler, the status check after each node, the capture an evaluation runs
// under, and the two exports.
#include "formiq_internal.h"

#include <w16float.h>

namespace formiq {

void SetFpError(WORD code) {
  if (EVContext* c = Current()) c->fpError = code;
}

void CheckFpStatus() {
  unsigned int status = _status87();
  if (status & SW_OVERFLOW)
    SetFpError(EVFPE_RANGEOVERFLOW);
  else if (status & SW_ZERODIVIDE)
    SetFpError(EVFPE_ZERODIVIDE);
  else if (status & SW_INVALID)
    SetFpError(EVFPE_INVALID);
  else
    _clear87();
}

void FpSignalHandler(int, int code) {
  if (Current()) SetFpError(static_cast<WORD>(code - 122));
  _fpreset();
}

FpCapture::FpCapture()
    : handler_(_fpsignal(&FpSignalHandler)), control_(_control87(0, 0)) {
  _control87(MCW_EM, MCW_EM);
  _clear87();
}

FpCapture::~FpCapture() {
  _fpsignal(handler_);
  _control87(control_, 0xFFFF);
}

}  // namespace formiq

extern "C" {

WORD EVGETFPERROR(void) {
  EVContext* c = formiq::Current();
  return c ? c->fpError : 0;
}

WORD EVSETFPERROR(WORD code) {
  formiq::SetFpError(code > 128 ? static_cast<WORD>(code - 122) : code);
  return 0;
}

}  // extern "C"
