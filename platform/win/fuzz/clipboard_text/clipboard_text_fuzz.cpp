// Arbitrary bytes as host clipboard text: the conversion to CF_TEXT must end,
// never hold a NUL, grow at most twice (LF to CR LF), and go back to the host
// as valid UTF-8: read again, it loses no character to "?".
#include "user/clipboard_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string ansi = w16::user::HostTextToClipboard(in);
  if (ansi.size() > 2 * size) std::abort();
  if (ansi.find('\0') != std::string::npos) std::abort();
  std::string back = w16::user::ClipboardTextToHost(ansi);
  std::string again = w16::user::HostTextToClipboard(back);
  auto marks = [](const std::string& s) { return std::count(s.begin(), s.end(), '?'); };
  if (marks(again) != marks(ansi)) std::abort();
  return 0;
}
