// The debug sink: PEXAL_DEBUG_LOG when set, else standard error, or a test's
// capture while one is set. The file is opened once; every write is flushed
// so that a crash loses nothing.
#include <w16/diag.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace w16 {
namespace {

class DebugSink {
 public:
  static DebugSink& Instance() {
    static DebugSink sink;
    return sink;
  }

  void Write(std::string_view text) {
    if (capture_.fn) {
      capture_.fn(capture_.context, text);
      return;
    }
    FILE* f = File();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
  }

  DebugCaptureTarget SetCapture(DebugCaptureTarget target) {
    DebugCaptureTarget previous = capture_;
    capture_ = target;
    return previous;
  }

 private:
  FILE* File() {
    if (!file_) {
      const char* path = std::getenv("PEXAL_DEBUG_LOG");
      if (path && *path) file_ = std::fopen(path, "a");
      if (!file_) file_ = stderr;
    }
    return file_;
  }

  FILE* file_ = nullptr;
  DebugCaptureTarget capture_;
};

}  // namespace

void WriteDebug(std::string_view text) { DebugSink::Instance().Write(text); }

DebugCaptureTarget SetDebugCapture(DebugCaptureTarget target) {
  return DebugSink::Instance().SetCapture(target);
}

void Log(const char* format, ...) {
  // A fixed buffer: a diagnostic must not allocate, nor fail.
  char line[2048];
  int prefix = std::snprintf(line, sizeof line, "w16: ");
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(line + prefix, sizeof line - prefix - 1, format, ap);
  va_end(ap);
  size_t len = prefix + (n < 0 ? 0 : size_t(n));
  if (len > sizeof line - 2) len = sizeof line - 2;
  line[len++] = '\n';
  WriteDebug(std::string_view(line, len));
}

}  // namespace w16
