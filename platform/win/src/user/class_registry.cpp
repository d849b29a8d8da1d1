/*
 * Keeps window classes in three lists, for one instance, for all programs and for the system, and
 * looks names up in that order without regard to case. Each stored class holds one reference to a
 * global atom, taken in Register and given back when the class is unregistered, dropped with its
 * module or destroyed with the registry. A class with windows left is not removed by Unregister or
 * DropModule.
 */
#include "user/class_registry.h"

#include "kernel/strings_charset.h"

#include <algorithm>
#include <cstdint>

namespace w16::user {

std::string ClassNameOf(const char* name) {
  if (!name) return {};
  auto value = reinterpret_cast<uintptr_t>(name);
  // A value below 0x10000 is an atom, not an address, and must not be read as a string: 0xC012 is
  // looked up in the global atom table instead.
  if (value < 0x10000) {
    char buf[256];
    UINT n = GlobalGetAtomName(ATOM(value), buf, sizeof buf);
    return n ? std::string(buf, n) : std::string();
  }
  return name;
}

ClassRegistry::~ClassRegistry() {
  for (auto* list : {&local_, &global_, &system_})
    for (auto& c : *list) GlobalDeleteAtom(c->atom);
}

bool ClassRegistry::SameName(const WindowClass& c, const char* name) {
  return cp1252::CompareNoCase(c.name, name) == 0;
}

// Every check comes before GlobalAddAtom, so a refused class leaves no atom reference behind.
ATOM ClassRegistry::Register(const WNDCLASS& wc, bool system) {
  std::string name = ClassNameOf(wc.lpszClassName);
  if (name.empty() || name.size() > 255 || !wc.lpfnWndProc) return 0;
  if (wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 0x7FFF || wc.cbWndExtra > 0x7FFF)
    return 0;
  bool global = system || (wc.style & CS_GLOBALCLASS);
  for (auto& c : global_)
    if (SameName(*c, name.c_str())) return 0;
  if (system) {
    for (auto& c : system_)
      if (SameName(*c, name.c_str())) return 0;
  } else {
    // Two instances may each have a local class of the same name, but a new global class clashes
    // with a local one of any instance. System names are not compared here, so a program's class
    // can take precedence over a system class.
    for (auto& c : local_)
      if (SameName(*c, name.c_str()) && (global || c->instance == wc.hInstance)) return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->atom = GlobalAddAtom(name.c_str());
  if (!c->atom) return 0;
  c->name = name;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->clsExtra = wc.cbClsExtra;
  c->wndExtra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  auto menu = reinterpret_cast<uintptr_t>(wc.lpszMenuName);
  // A menu given as MAKEINTRESOURCE(5) is stored as menuId 5; a real pointer is copied as text.
  if (menu && menu < 0x10000)
    c->menuId = WORD(menu);
  else if (menu)
    c->menuName = wc.lpszMenuName;
  c->extra.assign(size_t(wc.cbClsExtra), 0);
  // Read now, because the move on the next line empties c.
  ATOM atom = c->atom;
  (system ? system_ : global ? global_ : local_).push_back(std::move(c));
  return atom;
}

bool ClassRegistry::Unregister(const char* rawName, HINSTANCE instance) {
  std::string name = ClassNameOf(rawName);
  if (name.empty()) return false;
  for (auto* list : {&local_, &global_}) {
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& c) {
      return SameName(*c, name.c_str()) && c->instance == instance;
    });
    if (it == list->end()) continue;
    // A matching local class in use ends the search; the global list is not tried.
    if ((*it)->windows > 0) return false;
    GlobalDeleteAtom((*it)->atom);
    list->erase(it);
    return true;
  }
  return false;
}

void ClassRegistry::DropModule(HINSTANCE module) {
  for (auto* list : {&local_, &global_}) {
    std::erase_if(*list, [&](const std::unique_ptr<WindowClass>& c) {
      if (c->instance != module || c->windows > 0) return false;
      GlobalDeleteAtom(c->atom);
      return true;
    });
  }
}

WindowClass* ClassRegistry::Find(const char* rawName, HINSTANCE instance) const {
  std::string name = ClassNameOf(rawName);
  if (name.empty()) return nullptr;
  for (auto& c : local_)
    if (c->instance == instance && SameName(*c, name.c_str())) return c.get();
  for (auto& c : global_)
    if (SameName(*c, name.c_str())) return c.get();
  for (auto& c : system_)
    if (SameName(*c, name.c_str())) return c.get();
  return nullptr;
}

}  // namespace w16::user
