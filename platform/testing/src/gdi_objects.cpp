/*
 * Gives tests the GDI object table's count, to compare around an operation.
 */
#include <w16/testing/gdi_objects.h>

#include "gdi/gdi_objects.h"

namespace w16::testing {

std::size_t LiveGdiObjectCount() { return w16::gdi::GdiObjects::Instance().Count(); }

}  // namespace w16::testing
