/*
 * Holds the clipboard's handles, one per format, and tells the owner and the viewer window of
 * changes by message. A program changes the contents between Open and Close; Close then passes new
 * text to the host and notifies the viewer once, however many formats were set. Text coming from
 * the host replaces everything at once, or waits in hostPending_ while a program has the clipboard
 * open. Windows are kept as WindowRef and checked at each use, so one that has gone gets no
 * message.
 */
#include "user/clipboard.h"

#include <windows.h>

#include "user/clipboard_text.h"
#include "user/user_system.h"

#include <w16/diag.h>

#include <cstring>

namespace w16::user {

WindowRef WindowRef::Of(HWND h) {
  Window* w = System().windows.Find(h);
  return w ? WindowRef{h, w->serial} : WindowRef{};
}

// The serial must match as well as the handle, so a new window that reuses the handle yields null
// here.
HWND WindowRef::Live() const {
  Window* w = System().windows.Find(hwnd);
  return w && w->serial == serial ? hwnd : HWND();
}

namespace {

bool IsGdiObjectFormat(UINT format) {
  return format == CF_BITMAP || format == CF_PALETTE || format == CF_DSPBITMAP ||
         (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST);
}

bool IsMetafilePictFormat(UINT format) {
  return format == CF_METAFILEPICT || format == CF_DSPMETAFILEPICT;
}

// Private formats belong to their owner, which frees them on
// WM_DESTROYCLIPBOARD.
bool IsPrivateFormat(UINT format) { return format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST; }

// Readers of CF_TEXT scan for its NUL: a block without one within its size
// gets one appended. Returns the block to keep (the same handle where it can
// grow), null when no memory was left for it.
HGLOBAL TerminateText(HGLOBAL h) {
  DWORD size = GlobalSize(h);
  // Size 0 can mean an empty block or a bad handle; GlobalFlags tells them apart, and an empty
  // block goes on to grow to one byte.
  if (size > 0) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (!p) return HGLOBAL();
    bool ends = std::memchr(p, 0, size) != nullptr;
    GlobalUnlock(h);
    if (ends) return h;
  } else if (GlobalFlags(h) & GMEM_INVALID_HANDLE) {
    return HGLOBAL();
  }
  // A 5-byte block holding Hello grows to 6 and gets its NUL at index 5.
  if (GlobalReAlloc(h, size + 1, GMEM_MOVEABLE)) {
    char* p = static_cast<char*>(GlobalLock(h));
    if (p) p[size] = '\0';
    GlobalUnlock(h);
    return p ? h : HGLOBAL();
  }
  // Locked by its maker, so it cannot grow: the clipboard keeps a copy.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size + 1);
  if (!copy) return HGLOBAL();
  char* dst = static_cast<char*>(GlobalLock(copy));
  const char* src = static_cast<const char*>(GlobalLock(h));
  if (!dst || !src) {
    if (src) GlobalUnlock(h);
    GlobalUnlock(copy);
    GlobalFree(copy);
    return HGLOBAL();
  }
  std::memcpy(dst, src, size);
  dst[size] = '\0';
  GlobalUnlock(h);
  GlobalUnlock(copy);
  // The original is freed only once the copy is complete; on the failures above it stays with the
  // caller.
  GlobalFree(h);
  return copy;
}

}  // namespace

Clipboard::~Clipboard() { FreeAll(); }

void Clipboard::FreeData(UINT format, HANDLE data) {
  if (!data || IsPrivateFormat(format)) return;
  if (IsGdiObjectFormat(format)) {
    DeleteObject(HGDIOBJ(data));
    return;
  }
  HGLOBAL block(data);
  if (IsMetafilePictFormat(format) && GlobalSize(block) >= sizeof(METAFILEPICT)) {
    if (auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(block))) {
      // The metafile handle is read while the block is locked, as the block is freed below and the
      // metafile is a separate object.
      HMETAFILE mf = pict->hMF;
      GlobalUnlock(block);
      if (mf) DeleteMetaFile(mf);
    }
  }
  GlobalFree(block);
}

void Clipboard::FreeAll() {
  std::vector<Entry> entries;
  // The list is emptied before any handle is freed, so entries_ never holds a handle that is
  // already gone.
  entries.swap(entries_);
  for (const Entry& e : entries) FreeData(e.format, e.data);
}

void Clipboard::SendDestroyToOwner() {
  if (HWND owner = owner_.Live()) Send(owner, WM_DESTROYCLIPBOARD, 0, 0);
}

bool Clipboard::Open(HWND hwnd) {
  if (open_) return false;
  if (hwnd && !System().windows.Find(hwnd)) return false;
  open_ = true;
  opener_ = WindowRef::Of(hwnd);
  changed_ = textChanged_ = false;
  return true;
}

bool Clipboard::Close() {
  if (!open_) return false;
  // Closed before any message goes out, so a viewer can open the clipboard while handling
  // WM_DRAWCLIPBOARD.
  open_ = false;
  if (textChanged_) PublishText();
  bool changed = changed_;
  changed_ = textChanged_ = false;
  // Host text that arrived during the open wins over what the program set, and counts as a change
  // for the viewer.
  if (hostPending_) {
    std::string text = std::move(*hostPending_);
    hostPending_.reset();
    ApplyHostText(text);
    changed = true;
  }
  if (changed)
    if (HWND viewer = viewer_.Live()) Send(viewer, WM_DRAWCLIPBOARD, 0, 0);
  return true;
}

bool Clipboard::Empty() {
  if (!open_) return false;
  FreeAll();
  // The old owner is told before owner_ changes. The opener then takes over; after Open with a
  // null window there is no owner.
  SendDestroyToOwner();
  owner_ = opener_;
  changed_ = true;
  return true;
}

HANDLE Clipboard::Set(UINT format, HANDLE data) {
  // Delayed rendering is not offered: a null handle sets nothing.
  if (!open_ || !format || !data) return HANDLE();
  if (format == CF_TEXT) {
    HGLOBAL text = TerminateText(HGLOBAL(data));
    if (!text) {
      Log("SetClipboardData: the CF_TEXT block 0x%04X cannot be ended with a NUL",
          unsigned(WORD(data)));
      return HANDLE();
    }
    data = text;
    textChanged_ = true;
  }
  changed_ = true;
  for (Entry& e : entries_)
    if (e.format == format) {
      // Setting the same handle again must not free it, since it stays in use. The format keeps
      // its place in the order.
      if (e.data != data) FreeData(format, e.data);
      e.data = data;
      return data;
    }
  entries_.push_back(Entry{format, data});
  return data;
}

HANDLE Clipboard::Get(UINT format) const {
  if (!open_) return HANDLE();
  for (const Entry& e : entries_)
    if (e.format == format) return e.data;
  return HANDLE();
}

bool Clipboard::Has(UINT format) const {
  for (const Entry& e : entries_)
    if (e.format == format) return true;
  return false;
}

UINT Clipboard::Next(UINT after) const {
  if (!open_) return 0;
  if (after == 0) return entries_.empty() ? 0 : entries_.front().format;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].format == after) return i + 1 < entries_.size() ? entries_[i + 1].format : 0;
  return 0;
}

HWND Clipboard::SetViewer(HWND hwnd) {
  HWND old = viewer_.Live();
  viewer_ = WindowRef::Of(hwnd);
  if (HWND v = viewer_.Live()) Send(v, WM_DRAWCLIPBOARD, 0, 0);
  return old;
}

bool Clipboard::ChangeChain(HWND remove, HWND next) {
  HWND head = viewer_.Live();
  if (!head) return false;
  // The head hears of the removal before viewer_ changes, so it can pass the message down the
  // chain. Only when the head itself leaves does next become the first viewer.
  LRESULT r = Send(head, WM_CHANGECBCHAIN, WPARAM(WORD(remove)), LPARAM(WORD(next)));
  if (head == remove) viewer_ = WindowRef::Of(next);
  return r != 0;
}

void Clipboard::PublishText() {
  if (!publish_) return;
  for (const Entry& e : entries_) {
    if (e.format != CF_TEXT) continue;
    HGLOBAL h(e.data);
    DWORD size = GlobalSize(h);
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (!p) return;
    // The length is bounded by the block size, so the scan ends there even without a NUL.
    std::string text(p, strnlen(p, size));
    GlobalUnlock(h);
    publish_(text);
    return;
  }
}

void Clipboard::HostTextChanged(std::string ansi) {
  if (open_) {
    hostPending_ = std::move(ansi);
    return;
  }
  ApplyHostText(ansi);
  if (HWND viewer = viewer_.Live()) Send(viewer, WM_DRAWCLIPBOARD, 0, 0);
}

// Sets neither textChanged_ nor calls PublishText, so the host's text is not sent back to the
// host. With the host as its source, the clipboard has no owner window.
void Clipboard::ApplyHostText(const std::string& ansi) {
  FreeAll();
  SendDestroyToOwner();
  owner_ = WindowRef{};
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(ansi.size() + 1));
  char* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr;
  if (!p) {
    if (h) GlobalFree(h);
    Log("clipboard: no memory for the host's text of %zu bytes", ansi.size());
    return;
  }
  std::memcpy(p, ansi.data(), ansi.size());
  p[ansi.size()] = '\0';
  GlobalUnlock(h);
  entries_.push_back(Entry{CF_TEXT, h});
}

bool TakeHostText(std::string_view utf8) {
  // Larger host texts are refused rather than copied into one block.
  constexpr size_t kMaxHostText = size_t(16) << 20;
  // The limit is on UTF-8 bytes before conversion: exactly 16,777,216 is taken, one more is
  // refused.
  if (utf8.size() > kMaxHostText) {
    Log("clipboard: the host's text of %zu bytes is over 16 MB and is not taken", utf8.size());
    return false;
  }
  System().clipboard.HostTextChanged(HostTextToClipboard(utf8));
  return true;
}

}  // namespace w16::user
