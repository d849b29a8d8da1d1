// What the probe driver's set-up entry saw, for the tests to read.
#ifndef W16_TESTS_CDLGPROBE_H
#define W16_TESTS_CDLGPROBE_H

#include <windows.h>

#ifndef RC_INVOKED
struct ProbeCalls {
  int deviceMode = 0;  // DEVICEMODE calls
  HWND owner;
  HINSTANCE module;
  char device[64] = {};
  char port[64] = {};
  bool landscape = false;  // the driver's setting, which DEVICEMODE turns on
};

using ProbeCallsFn = ProbeCalls* (*)();
#endif

#define IDC_INFO 1536
#define IDC_COPIESLABEL 101
#define IDC_COPIES 102
#define IDC_WINDOWS 101
#define IDC_LAYOUT 104

#endif  // W16_TESTS_CDLGPROBE_H
