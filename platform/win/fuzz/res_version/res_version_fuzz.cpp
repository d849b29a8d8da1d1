// A file named to the version calls: read as a module file (ELF headers,
// .w16res, the version entry), then every query the system makes walked over
// the block. The input is also walked as a version block by itself.
#include "kernel/res_elf.h"
#include "kernel/res_version.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void Walk(std::span<const BYTE> block) {
  static const char* const kPaths[] = {
      "\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\FileVersion",
      "\\StringFileInfo\\040904e4\\FileDescription", "\\StringFileInfo", "\\\\x\\"};
  size_t sum = w16::res::VersionBlockSize(block);
  for (const char* p : kPaths)
    if (auto v = w16::res::QueryVersionValue(block, p))
      for (BYTE b : *v) sum += b;
  if (sum == size_t(-1)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace w16::res;
  std::span<const BYTE> file(data, size);
  ReadAt read = [file](uint64_t offset, std::span<BYTE> into) {
    if (offset > file.size() || file.size() - offset < into.size()) return false;
    if (!into.empty()) std::memcpy(into.data(), file.data() + offset, into.size());
    return true;
  };
  if (auto block = ReadFileVersionInfo(read, size)) Walk(*block);
  Walk(file);
  return 0;
}
