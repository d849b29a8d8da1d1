// The VER calls: a file's version block read through the platform's file
// calls (headers, the resource section, the version entry) without loading
// the file, and the walk of a block the caller holds.
#include <windows.h>
#include <ver.h>

#include "kernel/memory_guard.h"
#include "res_elf.h"
#include "res_version.h"

#include <climits>
#include <cstring>

namespace {

// A file open for reading, closed on every path.
class VersionFile {
 public:
  explicit VersionFile(LPCSTR name) {
    OFSTRUCT of;
    // A bare name is searched as OpenFile searches; anything else is a path.
    h_ = OpenFile(name, &of, OF_READ | OF_SHARE_DENY_NONE);
  }
  ~VersionFile() {
    if (h_ != HFILE_ERROR) _lclose(h_);
  }
  VersionFile(const VersionFile&) = delete;
  VersionFile& operator=(const VersionFile&) = delete;

  bool ok() const { return h_ != HFILE_ERROR; }
  uint64_t Size() const {
    LONG n = _llseek(h_, 0, 2);
    return n < 0 ? 0 : static_cast<uint64_t>(n);
  }
  bool Read(uint64_t offset, std::span<BYTE> into) const {
    if (offset > LONG_MAX || into.size() > INT_MAX) return false;
    if (_llseek(h_, static_cast<LONG>(offset), 0) != static_cast<LONG>(offset)) return false;
    if (into.empty()) return true;
    return _lread(h_, into.data(), static_cast<UINT>(into.size())) == into.size();
  }

 private:
  HFILE h_ = HFILE_ERROR;
};

std::optional<std::vector<BYTE>> VersionBlockOf(LPCSTR name) {
  if (!name || !*name) return std::nullopt;
  VersionFile file(name);
  if (!file.ok()) return std::nullopt;
  w16::res::ReadAt read = [&file](uint64_t offset, std::span<BYTE> into) {
    return file.Read(offset, into);
  };
  return w16::res::ReadFileVersionInfo(read, file.Size());
}

}  // namespace

extern "C" {

DWORD GetFileVersionInfoSize(LPCSTR lpstrFilename, DWORD* lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  return w16::GuardedCall(DWORD(0), [&] {
    auto block = VersionBlockOf(lpstrFilename);
    return block ? static_cast<DWORD>(block->size()) : DWORD(0);
  });
}

BOOL GetFileVersionInfo(LPCSTR lpstrFilename, DWORD, DWORD dwLen, void* lpData) {
  if (!lpData) return FALSE;
  return w16::GuardedCall(FALSE, [&] {
    auto block = VersionBlockOf(lpstrFilename);
    // A block cut short would leave VerQueryValue nodes that claim more
    // than the buffer holds: refuse rather than copy part of it.
    if (!block || block->size() > dwLen) return FALSE;
    std::memcpy(lpData, block->data(), block->size());
    return TRUE;
  });
}

BOOL VerQueryValue(const void* pBlock, LPCSTR lpSubBlock, void** lplpBuffer, UINT* lpuLen) {
  if (lplpBuffer) *lplpBuffer = nullptr;
  if (lpuLen) *lpuLen = 0;
  if (!pBlock || !lpSubBlock || !lplpBuffer) return FALSE;
  return w16::GuardedCall(FALSE, [&] {
    // The block's extent is its root node's length, its first word.
    auto* bytes = static_cast<const BYTE*>(pBlock);
    std::span<const BYTE> block(bytes, static_cast<size_t>(bytes[0] | bytes[1] << 8));
    auto value = w16::res::QueryVersionValue(block, lpSubBlock);
    if (!value) return FALSE;
    *lplpBuffer = const_cast<BYTE*>(value->data());
    if (lpuLen) *lpuLen = static_cast<UINT>(value->size());
    return TRUE;
  });
}

}  // extern "C"
