// The clipboard: one per process. It holds one handle per format, in the
// order the formats were set, and owns them: emptying frees each the way
// its format says. The host's clipboard is reached through a bridge the
// display backend installs.
#ifndef W16_SRC_USER_CLIPBOARD_H
#define W16_SRC_USER_CLIPBOARD_H

#include <w16/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w16::user {

// A window remembered across messages: the handle with its creation serial,
// so that a later window given the same handle is not taken for it.
struct WindowRef {
  HWND hwnd;
  unsigned serial = 0;
  static WindowRef Of(HWND h);
  HWND Live() const;
};

class Clipboard {
 public:
  Clipboard() = default;
  // Frees what it holds, sending nothing.
  ~Clipboard();
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  bool Open(HWND hwnd);
  bool Close();
  bool Empty();
  bool IsOpen() const { return open_; }
  HWND Owner() const { return owner_.Live(); }
  HWND Opener() const { return open_ ? opener_.Live() : HWND(); }

  HANDLE Set(UINT format, HANDLE data);
  HANDLE Get(UINT format) const;
  bool Has(UINT format) const;
  int Count() const { return int(entries_.size()); }
  // The format set after `after` (the first for 0), 0 at the end.
  UINT Next(UINT after) const;

  HWND SetViewer(HWND hwnd);
  HWND Viewer() const { return viewer_.Live(); }
  bool ChangeChain(HWND remove, HWND next);

  // The host bridge. `publish` receives CF_TEXT (Windows-1252, up to its
  // first NUL) when a close follows a change of it.
  void SetHostPublisher(std::function<void(const std::string&)> publish) {
    publish_ = std::move(publish);
  }
  // The host's clipboard now holds this text (Windows-1252, CR LF line
  // ends): it replaces everything, at once or at the next close.
  void HostTextChanged(std::string ansi);

 private:
  struct Entry {
    UINT format;
    HANDLE data;
  };
  static void FreeData(UINT format, HANDLE data);
  void FreeAll();
  void SendDestroyToOwner();
  void ApplyHostText(const std::string& ansi);
  void PublishText();

  bool open_ = false;
  WindowRef opener_;
  WindowRef owner_;
  WindowRef viewer_;
  std::vector<Entry> entries_;
  bool changed_ = false;      // set or emptied since the open
  bool textChanged_ = false;  // CF_TEXT set since the open
  std::optional<std::string> hostPending_;
  std::function<void(const std::string&)> publish_;
};

// The host's clipboard holds this UTF-8 text now: it becomes CF_TEXT, unless
// it is over 16 MB (a diagnostic line says so; false).
bool TakeHostText(std::string_view utf8);

}  // namespace w16::user

#endif  // W16_SRC_USER_CLIPBOARD_H
