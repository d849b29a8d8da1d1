// The blocks handed out through the checker, by their locked address.
#ifndef MEMCHECK_BLOCK_TRACKER_H
#define MEMCHECK_BLOCK_TRACKER_H

#include <memcheck.h>

#include <cstddef>
#include <string>
#include <unordered_map>

namespace memcheck {

enum class Heap { Global, Local };

struct Allocation {
  Heap heap;
  size_t size;
  std::string file;  // copied: the caller's module may be unloaded first
  DWORD line;
  DWORD serial;  // 1 for the first allocation
};

class BlockTracker {
 public:
  static BlockTracker& Instance();

  void Add(void* p, Heap heap, size_t size, LPCSTR file, DWORD line);
  // Forgets the block; false when p was not handed out for that heap.
  bool Remove(void* p, Heap heap);
  DWORD Checkpoint() const { return serial_; }
  UINT ReportLeaks(DWORD checkpoint);

  MCMESSAGEPROC SetMessageProc(MCMESSAGEPROC proc);
  // Sends one message, formatted as printf does.
  void Message(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  BlockTracker() = default;

  std::unordered_map<void*, Allocation> live_;
  DWORD serial_ = 0;
  MCMESSAGEPROC proc_ = nullptr;
};

}  // namespace memcheck

#endif  // MEMCHECK_BLOCK_TRACKER_H
