// No exception leaves an exported call: each runs its body through Guarded,
// which turns a failed allocation (or anything else thrown) into the call's
// failure value.
#ifndef W16_GDI_GDI_API_GUARD_H
#define W16_GDI_GDI_API_GUARD_H

#include <utility>

namespace w16::gdi {

template <class R, class F>
R Guarded(R failure, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    return failure;
  }
}

template <class F>
void GuardedVoid(F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (...) {
  }
}

}  // namespace w16::gdi

#endif  // W16_GDI_GDI_API_GUARD_H
