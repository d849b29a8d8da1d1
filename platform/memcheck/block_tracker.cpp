/*
 * Remembers live blocks in a hash map keyed by address and passes the checker's messages on. Add
 * gives a record the next serial, Remove drops it, and ReportLeaks picks records by serial, so a
 * checkpoint is simply the last serial given out. The map, the serial and the message routine sit
 * in one shared instance, which the exported functions call.
 */
#include "block_tracker.h"

#include <w16/diag.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace memcheck {

// Never destroyed: modules free their blocks as late as their WEP.
BlockTracker& BlockTracker::Instance() {
  static BlockTracker* tracker = new BlockTracker();
  return *tracker;
}

void BlockTracker::Add(void* p, Heap heap, size_t size, LPCSTR file, DWORD line) {
  // A std::string cannot be built from a null pointer, so a missing file name is stored as text.
  live_[p] = Allocation{heap, size, file ? file : "(null)", line, ++serial_};
}

bool BlockTracker::Remove(void* p, Heap heap) {
  // A block of the other heap keeps its record, so a later free through the right function still
  // succeeds.
  auto it = live_.find(p);
  if (it == live_.end() || it->second.heap != heap) return false;
  live_.erase(it);
  return true;
}

UINT BlockTracker::ReportLeaks(DWORD checkpoint) {
  std::vector<const Allocation*> leaks;
  for (const auto& [p, a] : live_)
    if (a.serial > checkpoint) leaks.push_back(&a);
  // The map has no useful order; rising serials give oldest first.
  std::sort(leaks.begin(), leaks.end(),
            [](const Allocation* a, const Allocation* b) { return a->serial < b->serial; });
  for (const Allocation* a : leaks)
    Message("MC: %s block of %zu bytes not freed, allocated at %s(%lu)",
            a->heap == Heap::Global ? "global" : "local", a->size, a->file.c_str(),
            static_cast<unsigned long>(a->line));
  return UINT(leaks.size());
}

MCMESSAGEPROC BlockTracker::SetMessageProc(MCMESSAGEPROC proc) {
  MCMESSAGEPROC old = proc_;
  proc_ = proc;
  return old;
}

void BlockTracker::Message(const char* format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  // Text past 511 characters is cut off, and the result is still terminated.
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (proc_) {
    proc_(text);
    return;
  }
  try {
    std::string line = text;
    line += '\n';
    w16::WriteDebug(line);
  } catch (...) {
    // A message that cannot be written is lost; the call goes on.
  }
}

}  // namespace memcheck
