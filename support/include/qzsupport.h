// The support library every deliverable carries: one header for its C
// interface, one sub-header per area.
#ifndef QZSUPPORT_H
#define QZSUPPORT_H

#include <windows.h>

#include <qz_build.h>
#include <qz_list.h>
#include <qz_number.h>
#include <qz_real.h>

#endif  // QZSUPPORT_H
