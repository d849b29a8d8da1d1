// The registered window classes.
#ifndef W16_SRC_USER_CLASS_REGISTRY_H
#define W16_SRC_USER_CLASS_REGISTRY_H

#include "user/window.h"

#include <memory>
#include <vector>

namespace w16::user {

class ClassRegistry {
 public:
  ~ClassRegistry();

  // The class atom, 0 when the name is missing or already taken by this
  // instance (or by a global class).
  ATOM Register(const WNDCLASS& wc, bool system = false);
  // False when there is no such class or windows of it still exist.
  bool Unregister(const char* name, HINSTANCE instance);
  // Drops every class of the module that has no windows left.
  void DropModule(HINSTANCE module);
  // Without case: the instance's class, then a global one, then a system one.
  WindowClass* Find(const char* name, HINSTANCE instance) const;

 private:
  static bool SameName(const WindowClass& c, const char* name);
  std::vector<std::unique_ptr<WindowClass>> local_;
  std::vector<std::unique_ptr<WindowClass>> global_;
  std::vector<std::unique_ptr<WindowClass>> system_;
};

// A class name given as a string or as MAKEINTATOM; empty for a bad one.
std::string ClassNameOf(const char* name);

}  // namespace w16::user

#endif  // W16_SRC_USER_CLASS_REGISTRY_H
