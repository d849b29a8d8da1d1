// Keeps exceptions out of the API: the host running out of memory inside a
// call becomes that call's failure value.
#ifndef W16_KERNEL_MEMORY_GUARD_H
#define W16_KERNEL_MEMORY_GUARD_H

namespace w16 {

// Runs an API call's body so that no exception leaves it: anything thrown
// (the host running out of memory) gives the call's failure value.
template <class R, class F>
R GuardedCall(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

}  // namespace w16

#endif  // W16_KERNEL_MEMORY_GUARD_H
