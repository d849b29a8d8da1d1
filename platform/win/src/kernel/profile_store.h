// The profile files on disk: parsed once and kept while the file's size,
// modification time and identity stay the same, and saved through a temporary
// file in the same folder that replaces the old one only when complete.
#ifndef W16_KERNEL_PROFILE_STORE_H
#define W16_KERNEL_PROFILE_STORE_H

#include "kernel/profile_document.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace w16::ini {

class ProfileStore {
 public:
  static ProfileStore& Instance();

  // The document of a host file; empty when the file is missing or cannot be
  // read.
  std::shared_ptr<const Document> Load(const std::string& hostPath);
  // Writes the document as the file's new content; false (and the old file
  // as it was) when the folder is missing or the write fails.
  bool Save(const std::string& hostPath, const Document& doc);

 private:
  struct Stamp {
    int64_t size = -1;
    int64_t mtimeNs = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    Stamp stamp;
    std::shared_ptr<const Document> doc;
  };
  static bool StampOf(const std::string& hostPath, Stamp* stamp);
  void Remember(const std::string& hostPath, Entry entry);

  std::unordered_map<std::string, Entry> cache_;
};

}  // namespace w16::ini

#endif  // W16_KERNEL_PROFILE_STORE_H
