// The two managers loaded as the system loads them: IMAGEMAN's exports by
// ordinal, IMGX's by name.
#ifndef IMAGEKIT_TESTS_MANAGERS_KIT_H
#define IMAGEKIT_TESTS_MANAGERS_KIT_H

#include <imagekit.h>

#include "test_util.h"

#include <string>

namespace imagekit::test {

struct Kit {
  Kit() = default;
  ~Kit() { Free(); }
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // Loads both managers through the module search; false (with a failure
  // reported) when one cannot be loaded or lacks an export.
  bool Load();
  void Free();

  HINSTANCE imageman{}, imgx{};
  IMCLOSEPROC close = nullptr;
  IMGETSTATUSPROC status = nullptr;
  IMGETEXTLISTPROC extList = nullptr;
  IMGGETINFOPROC info = nullptr;
  IMOPENPROC open = nullptr;
  IMGETDIBPROC dib = nullptr;
  IMGXWRITEDIBPROC write = nullptr;
  IMGXGETSTATUSPROC writeStatus = nullptr;
};

// A module's export by name, as the function type it is called through.
template <class F>
F Proc(HINSTANCE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The DOS path of a host path.
std::string Dos(const std::string& host);
// A new movable block holding the bytes.
HGLOBAL ToBlock(const Bytes& bytes);
// The bytes of a block (its whole size); empty for a handle that is no block.
Bytes FromBlock(HGLOBAL h);
// How many global blocks are live: every handle that names one.
int LiveGlobalBlocks();
// The text of IMAGEMAN's extension list.
std::string ExtensionText(const Kit& kit);

}  // namespace imagekit::test

#endif  // IMAGEKIT_TESTS_MANAGERS_KIT_H
