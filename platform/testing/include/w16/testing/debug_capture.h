// Captures what goes to the debug sink (OutputDebugString and the platform's
// "w16: " lines) for the life of the object, instead of writing it out.
#ifndef W16_TESTING_DEBUG_CAPTURE_H
#define W16_TESTING_DEBUG_CAPTURE_H

#include <w16/diag.h>

#include <string>
#include <vector>

namespace w16::testing {

class DebugCapture {
 public:
  DebugCapture();
  // Restores the capture (or the sink) that was in force before.
  ~DebugCapture();
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  // Everything written so far, as it was written.
  const std::string& text() const { return text_; }
  // The text split at line ends ("\n" or "\r\n"); a last line without an end
  // counts too.
  std::vector<std::string> lines() const;
  void clear() { text_.clear(); }

 private:
  static void Append(void* self, std::string_view text);

  std::string text_;
  DebugCaptureTarget previous_;
};

}  // namespace w16::testing

#endif  // W16_TESTING_DEBUG_CAPTURE_H
