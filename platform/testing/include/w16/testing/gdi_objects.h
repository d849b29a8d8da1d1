// The number of GDI objects alive: tests take it before and after a
// drawing to show that nothing was left behind.
#ifndef W16_TESTING_GDI_OBJECTS_H
#define W16_TESTING_GDI_OBJECTS_H

#include <cstddef>

namespace w16::testing {

// Every live handle of the GDI table, stock objects and DCs included.
std::size_t LiveGdiObjectCount();

}  // namespace w16::testing

#endif  // W16_TESTING_GDI_OBJECTS_H
