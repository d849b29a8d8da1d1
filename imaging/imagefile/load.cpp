// Loading: the refused extensions, opening a file through the reader with a
// retry over the extensions it knows, the picture as a packed DIB and the
// header alone.
#include <cstring>

#include "pictal_internal.h"
#include "resource.h"

namespace {

constexpr int kListChars = 123;     // the part of the reader's list that is read
constexpr int kMaxExtensions = 30;  // extensions retried at most
constexpr int kMaxExtensionChars = 4;

// The reader's extensions, fetched on the first retry and kept.
struct ExtensionList {
  bool fetched = false;
  int count = 0;
  char names[kMaxExtensions][kMaxExtensionChars + 1] = {};
} g_extensions;

bool IsReaderMiss(WORD status) {
  return status == IMSTATUS_NOREADER || status == IMSTATUS_NOTRECOGNISED;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The status after a failed reader call: a success code there would report
// a failure as success, so it counts as no picture from the reader.
WORD FailureMessage() {
  WORD status = Kit().status ? Kit().status() : PICTAL_NOHEADER;
  if (status <= 1) return PICTAL_NOHEADER;
  return ReaderMessage(status);
}

bool IsRefused(LPCSTR name) {
  char ext[4];
  FileExtension(name, ext);
  if (!ext[0]) return false;
  char list[256];
  // Without the list no extension is refused.
  if (LoadString(PictalInstance(), IDS_REFUSED_EXTENSIONS, list, sizeof list) <= 0) return false;
  for (char* token = list; *token;) {
    char* end = token;
    while (*end && *end != ',') ++end;
    char saved = *end;
    *end = '\0';
    bool match = lstrcmpi(token, ext) == 0;
    if (match) return true;
    if (!saved) break;
    token = end + 1;
  }
  return false;
}

void FetchExtensions() {
  ExtensionList& list = g_extensions;
  list.fetched = true;
  list.count = 0;
  HGLOBAL h = Kit().extensionList ? Kit().extensionList() : HGLOBAL{};
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (!p) return;
  // Only what the block holds, and at most the first 123 characters.
  char text[kListChars + 1];
  DWORD size = GlobalSize(h);
  int n = 0;
  while (n < kListChars && DWORD(n) < size && p[n]) {
    text[n] = Upper(p[n]);
    ++n;
  }
  text[n] = '\0';
  GlobalUnlock(h);

  for (int i = 0; i < n;) {
    while (i < n && (text[i] == ',' || text[i] == '*' || text[i] == '.')) ++i;
    if (i >= n) break;
    int start = i;
    while (i < n && text[i] != ',' && text[i] != '*' && text[i] != '.') ++i;
    int length = i - start;
    if (length > kMaxExtensionChars) {
      PictalErrorBox("Internal error: Invalid ImageMan extension list");
      list.count = 0;
      return;
    }
    std::memcpy(list.names[list.count], text + start, size_t(length));
    list.names[list.count][length] = '\0';
    // The box comes at the 30th already; the first 30 are used.
    if (++list.count == kMaxExtensions) {
      PictalErrorBox("Internal error: Too many image file extensions");
      return;
    }
  }
}

// Copies a type into the caller's 4-character buffer: three letters at most,
// so a four-letter extension ("TIFF") never runs into the next field.
void PutExtension(LPSTR out, LPCSTR type) {
  if (!out) return;
  int n = 0;
  for (; n < 3 && type[n]; ++n) out[n] = Upper(type[n]);
  out[n] = '\0';
}

// Opens the file with the reader, retrying over its extensions when it does
// not recognise the file by its name. An image handle, or 0 with the id.
WORD OpenImageWithRetry(LPSTR name, LPSTR extension, WORD* message) {
  const KitEntries& kit = Kit();
  if (!name) {
    *message = PICTAL_NOHEADER;
    return 0;
  }
  if (IsRefused(name)) {
    *message = PICTAL_REFUSEDEXT;
    return 0;
  }
  if (!kit.open || !kit.status) {
    *message = PICTAL_NOHEADER;
    return 0;
  }
  if (WORD image = kit.open(name, nullptr)) {
    // The name's last three characters, upper-cased in the caller's buffer
    // too (written only where they change, so a name already in upper case
    // is never written).
    size_t length = std::strlen(name);
    for (size_t i = length > 3 ? length - 3 : 0; i < length; ++i)
      if (name[i] != Upper(name[i])) name[i] = Upper(name[i]);
    PutExtension(extension, name + (length > 3 ? length - 3 : 0));
    *message = 0;
    return image;
  }
  WORD status = kit.status();
  if (!IsReaderMiss(status)) {
    *message = FailureMessage();
    return 0;
  }
  if (!g_extensions.fetched) FetchExtensions();
  for (int i = 0; i < g_extensions.count; ++i) {
    const char* hint = g_extensions.names[i];
    if (lstrcmpi(hint, "GIF") == 0) continue;
    if (WORD image = kit.open(name, hint)) {
      PutExtension(extension, hint);
      *message = 0;
      return image;
    }
    status = kit.status();
    if (!IsReaderMiss(status)) {
      *message = FailureMessage();
      return 0;
    }
  }
  if (WORD image = kit.open(name, "GIF")) {
    PutExtension(extension, "GIF");
    *message = 0;
    return image;
  }
  *message = FailureMessage();
  return 0;
}

}  // namespace

LPCSTR NamePart(LPCSTR name) {
  LPCSTR part = name;
  for (LPCSTR p = name; *p; ++p)
    if (*p == '\\') part = p + 1;
  return part;
}

void FileExtension(LPCSTR name, char out[4]) {
  out[0] = '\0';
  LPCSTR dot = std::strchr(NamePart(name), '.');
  if (!dot) return;
  int n = 0;
  for (LPCSTR p = dot + 1; *p && n < 3; ++p) out[n++] = *p;
  out[n] = '\0';
}

extern "C" HGLOBAL WINAPI LOADFILEBITMAP(LPSTR lpszFileName, LPSTR lpszExtension,
                                         WORD FAR* lpwMessage, DWORD) {
  WORD message = 0;
  HGLOBAL dib{};
  {
    WaitCursor wait;
    if (WORD image = OpenImageWithRetry(lpszFileName, lpszExtension, &message)) {
      dib = Kit().dib ? Kit().dib(image, 0, 0) : HGLOBAL{};
      if (!dib) message = FailureMessage();
      if (Kit().close) Kit().close(image);
    }
  }
  if (lpwMessage) *lpwMessage = message;
  return dib;
}

extern "C" WORD WINAPI LOADBITMAPINFO(ImageFileRequest FAR* lpRequest) {
  if (!lpRequest) return PICTAL_NOHEADER;
  WORD message = 16;
  WORD image = OpenImageWithRetry(lpRequest->lpszFileName, lpRequest->szExtension, &message);
  if (!image) return message;
  const KitEntries& kit = Kit();
  HGLOBAL info = kit.info ? kit.info(image) : HGLOBAL{};
  if (!info) {
    PictalErrorBox("Internal error: ImgGetInfo call failure");
    kit.close(image);
    return PICTAL_NOHEADER;
  }
  message = PICTAL_NOHEADER;
  if (const BYTE* p = static_cast<const BYTE*>(GlobalLock(info))) {
    HGLOBAL header = GlobalSize(info) >= 2 ? HGLOBAL(WORD(p[0] | (p[1] << 8))) : HGLOBAL{};
    DWORD size = header ? GlobalSize(header) : 0;
    const BYTE* bits = size >= 40 ? static_cast<const BYTE*>(GlobalLock(header)) : nullptr;
    if (bits) {
      HGLOBAL copy = GlobalAlloc(GHND, size);
      BYTE* to = copy ? static_cast<BYTE*>(GlobalLock(copy)) : nullptr;
      if (to) {
        std::memcpy(to, bits, size);
        GlobalUnlock(copy);
        lpRequest->hPicture = copy;
        message = 0;
      } else {
        if (copy) GlobalFree(copy);
        message = PICTAL_NOMEMORY;
      }
      GlobalUnlock(header);
    }
    GlobalUnlock(info);
  }
  GlobalFree(info);
  kit.close(image);
  return message;
}
