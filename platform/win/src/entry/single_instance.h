// Single instance: a program holds an exclusive lock on
// C:\WINDOWS\<MODULE>.LCK for as long as it runs, so that a second copy can
// see that it is not the first.
#ifndef W16_ENTRY_SINGLE_INSTANCE_H
#define W16_ENTRY_SINGLE_INSTANCE_H

#include <string>

namespace w16 {

class InstanceLock {
 public:
  // Takes the lock of a module name; the lock is released with the object.
  explicit InstanceLock(const std::string& moduleName);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Whether another process holds the lock.
  bool heldElsewhere() const { return heldElsewhere_; }

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
};

}  // namespace w16

#endif  // W16_ENTRY_SINGLE_INSTANCE_H
