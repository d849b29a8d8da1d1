// Keeps exceptions (a failed allocation of a row buffer) inside the kit: a
// reader or writer returns a status, never throws.
#ifndef IMAGEKIT_CORE_GUARD_H
#define IMAGEKIT_CORE_GUARD_H

#include "core/status.h"

#include <new>

namespace imagekit {

template <class F>
ReadStatus GuardRead(F&& f) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return ReadStatus::NoMemory;
  } catch (...) {
    return ReadStatus::ReadError;
  }
}

template <class F>
WriteStatus GuardWrite(F&& f) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return WriteStatus::NoMemory;
  } catch (...) {
    return WriteStatus::WriteFailed;
  }
}

}  // namespace imagekit

#endif  // IMAGEKIT_CORE_GUARD_H
