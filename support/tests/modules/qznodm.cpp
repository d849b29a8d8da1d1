/*
 * Exports one function that returns 1 and includes no support header.
 */
#include <windows.h>

extern "C" int QZNODMVERSION() { return 1; }
