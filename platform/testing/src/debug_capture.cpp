/*
 * Gathers debug output in a string while the object lives; the destructor puts the earlier sink
 * back, so nested captures must end in reverse order.
 */
#include <w16/testing/debug_capture.h>

namespace w16::testing {

DebugCapture::DebugCapture() { previous_ = SetDebugCapture({&DebugCapture::Append, this}); }

DebugCapture::~DebugCapture() { SetDebugCapture(previous_); }

void DebugCapture::Append(void* self, std::string_view text) {
  static_cast<DebugCapture*>(self)->text_.append(text);
}

std::vector<std::string> DebugCapture::lines() const {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text_.size()) {
    size_t end = text_.find('\n', start);
    if (end == std::string::npos) {
      out.push_back(text_.substr(start));
      break;
    }
    // A carriage return before the newline is dropped: "a\r\n\r\nb" gives "a", "" and "b".
    size_t stop = end > start && text_[end - 1] == '\r' ? end - 1 : end;
    out.push_back(text_.substr(start, stop - start));
    start = end + 1;
  }
  return out;
}

}  // namespace w16::testing
