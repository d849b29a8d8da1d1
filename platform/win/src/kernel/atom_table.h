// A table of atoms: integer atoms are their own value; string atoms are
// issued from 0xC000 and counted.
#ifndef W16_KERNEL_ATOM_TABLE_H
#define W16_KERNEL_ATOM_TABLE_H

#include <w16/handle_table.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace w16 {

class AtomTable {
 public:
  static constexpr WORD kFirstString = 0xC000;
  static constexpr size_t kMaxName = 255;

  // The program's local and global tables.
  static AtomTable& Local();
  static AtomTable& Global();

  AtomTable() : strings_(kFirstString, 0xFFFF) {}

  // name is a text or MAKEINTATOM(n). 0 for a bad name or a full table.
  ATOM Add(LPCSTR name);
  ATOM Find(LPCSTR name) const;
  // True when the atom was in the table (integer atoms always are).
  bool Delete(ATOM atom);
  // The name, empty for an unknown atom.
  std::string Name(ATOM atom) const;

 private:
  struct Entry {
    std::string name;  // as first added
    unsigned uses;
  };
  // How a name argument reads: an integer atom, a string, or neither.
  struct Parsed {
    ATOM integer = 0;
    std::string key;  // the name folded to one case
    bool valid = false;
  };
  static Parsed Parse(LPCSTR name);

  HandleTable<Entry> strings_;
  std::unordered_map<std::string, WORD> byName_;
};

}  // namespace w16

#endif  // W16_KERNEL_ATOM_TABLE_H
