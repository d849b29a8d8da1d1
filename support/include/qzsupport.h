// The support library every deliverable carries: one header for its C
// interface, one sub-header per area.
#ifndef QZSUPPORT_H
#define QZSUPPORT_H

#include <windows.h>

#include <qz_build.h>
#include <qz_diag.h>
#include <qz_list.h>
#include <qz_memory.h>
#include <qz_module.h>
#include <qz_number.h>
#include <qz_profile.h>
#include <qz_real.h>
#include <qz_string.h>
#include <qz_version.h>
#include <qz_box.h>
#include <qz_window.h>

#endif  // QZSUPPORT_H
