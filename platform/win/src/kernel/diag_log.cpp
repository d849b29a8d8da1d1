// The debug sink: PEXAL_DEBUG_LOG when set, else standard error. Opened once;
// every write is flushed so that a crash loses nothing.
#include <w16/diag.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace w16 {
namespace {

FILE* Sink() {
  static FILE* sink = [] {
    const char* path = std::getenv("PEXAL_DEBUG_LOG");
    if (path && *path) {
      if (FILE* f = std::fopen(path, "a")) return f;
    }
    return stderr;
  }();
  return sink;
}

}  // namespace

void WriteDebug(std::string_view text) {
  FILE* f = Sink();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

void Log(const char* format, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  std::string line = "w16: ";
  line += buf;
  line += '\n';
  WriteDebug(line);
}

}  // namespace w16
