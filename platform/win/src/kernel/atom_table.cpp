/*
 * Maps names to 16-bit atoms and back, and keeps a use count for each string atom. Names given to
 * Add and Find pass through Parse, which sorts them into integer atoms, answered without touching
 * the table, and strings, looked up by their folded key. The handle table owns each entry, and the
 * name map only points from key to atom, so the two must gain and lose an entry together.
 */
#include "kernel/atom_table.h"

#include <cstdint>

namespace w16 {
namespace {

// Upper case in Windows-1252, so that names with accented letters also
// compare without case.
char FoldCase(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return char(u - 32);
  // 0xF7 is the division sign, which has no case; folding it would give 0xD7, the multiplication
  // sign.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return char(u - 32);
  switch (u) {
    case 0x9A:
      return char(0x8A);  // s caron
    case 0x9C:
      return char(0x8C);  // oe
    case 0x9E:
      return char(0x8E);  // z caron
    case 0xFF:
      return char(0x9F);  // y diaeresis
    default:
      return c;
  }
}

}  // namespace

// Never destroyed, so that code running at exit can still delete its atoms.
AtomTable& AtomTable::Local() {
  static AtomTable* table = new AtomTable();
  return *table;
}

AtomTable& AtomTable::Global() {
  static AtomTable* table = new AtomTable();
  return *table;
}

AtomTable::Parsed AtomTable::Parse(LPCSTR name) {
  Parsed p;
  auto value = reinterpret_cast<uintptr_t>(name);
  if (value < 0x10000) {
    // MAKEINTATOM(n): 0 is no atom.
    p.integer = ATOM(value);
    // Leaves 1 to 0xBFFF. Callers test valid before integer, since integer is filled in even for a
    // rejected value.
    p.valid = value != 0 && value < kFirstString;
    return p;
  }
  std::string_view s(name);
  if (s.empty() || s.size() > kMaxName) return p;
  if (s[0] == '#' && s.size() > 1 &&
      s.find_first_not_of("0123456789", 1) == std::string_view::npos) {
    unsigned long n = 0;
    for (char c : s.substr(1)) {
      n = n * 10 + unsigned(c - '0');
      // Checked at each digit, so a long run of digits stops before n can overflow: "#49152" is
      // rejected, "#49151" is the highest accepted.
      if (n >= kFirstString) return p;
    }
    p.integer = ATOM(n);
    p.valid = n != 0;
    return p;
  }
  p.key.reserve(s.size());
  for (char c : s) p.key += FoldCase(c);
  p.valid = true;
  return p;
}

ATOM AtomTable::Add(LPCSTR name) {
  Parsed p = Parse(name);
  if (!p.valid) return 0;
  if (p.integer) return p.integer;
  if (auto it = byName_.find(p.key); it != byName_.end()) {
    ++strings_.Get(it->second)->uses;
    return it->second;
  }
  WORD atom = strings_.Add(Entry{std::string(name), 1});
  if (!atom) return 0;
  try {
    byName_.emplace(std::move(p.key), atom);
  } catch (...) {
    // Without this the entry would stay in the handle table with no key leading to it.
    strings_.Remove(atom);
    throw;
  }
  return atom;
}

ATOM AtomTable::Find(LPCSTR name) const {
  Parsed p = Parse(name);
  if (!p.valid) return 0;
  if (p.integer) return p.integer;
  auto it = byName_.find(p.key);
  return it == byName_.end() ? 0 : it->second;
}

bool AtomTable::Delete(ATOM atom) {
  if (atom == 0) return false;
  if (atom < kFirstString) return true;
  Entry* e = strings_.Get(atom);
  if (!e) return false;
  if (--e->uses == 0) {
    // The key is not stored, so it is rebuilt from the name. This must come before Remove, which
    // ends the entry that e points to.
    Parsed p = Parse(e->name.c_str());
    byName_.erase(p.key);
    strings_.Remove(atom);
  }
  return true;
}

std::string AtomTable::Name(ATOM atom) const {
  if (atom == 0) return {};
  if (atom < kFirstString) return "#" + std::to_string(atom);
  const Entry* e = strings_.Get(atom);
  return e ? e->name : std::string();
}

}  // namespace w16
