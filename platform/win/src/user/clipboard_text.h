// CF_TEXT and the host's clipboard text: Windows-1252 with CR LF line ends
// on this side, UTF-8 with LF on the host's.
#ifndef W16_SRC_USER_CLIPBOARD_TEXT_H
#define W16_SRC_USER_CLIPBOARD_TEXT_H

#include <string>
#include <string_view>

namespace w16::user {

// Up to the first NUL; CR LF becomes LF.
std::string ClipboardTextToHost(std::string_view ansi);
// Host text is outside input: bytes that are not UTF-8 and characters
// Windows-1252 lacks become "?"; LF becomes CR LF; it ends at a NUL.
std::string HostTextToClipboard(std::string_view utf8);

}  // namespace w16::user

#endif  // W16_SRC_USER_CLIPBOARD_TEXT_H
