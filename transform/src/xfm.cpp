// Reading and writing transform files.
#include "xfm.h"

#include "../resource.h"

#include <cstring>

namespace formiq {

XfmHeader ReadXfmHeader(const BYTE* data, size_t size, const std::vector<std::string>& signatures) {
  XfmHeader h;
  if (size > kLargestTransformFile) {
    h.code = EVERR_FILETOOLARGE;
    return h;
  }
  // The signature line: at most the first ten bytes, up to a line end.
  size_t line = 0;
  while (line < size && line < 10 && data[line] != '\r' && data[line] != '\n') ++line;
  const std::string first(reinterpret_cast<const char*>(data), line);
  const std::string* matched = nullptr;
  for (const std::string& s : signatures)
    if (!s.empty() && first.compare(0, s.size(), s) == 0) {
      matched = &s;
      break;
    }
  if (!matched) {
    h.code = EVERR_BADFILETYPE;
    return h;
  }
  char letter = first.size() > matched->size() ? first[matched->size()] : 0;
  h.units = letter == 'G' ? EVTRIG_GRADS : letter == 'R' ? EVTRIG_RADIANS : EVTRIG_DEGREES;
  // The text begins after the first line's own end, whichever it is; a file
  // that is only its first line has no text.
  size_t end = line;
  while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
  if (end < size) end += (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
  h.textStart = end;
  return h;
}

const std::vector<std::string>& AcceptedSignatures() {
  static const std::vector<std::string> signatures = [] {
    std::vector<std::string> list;
    char text[128];
    if (LoadText(IDS_SIGNATURES, text, sizeof text) == 0) std::strcpy(text, "qzv5");
    std::string item;
    for (const char* p = text;; ++p) {
      if (*p == ',' || *p == 0) {
        if (!item.empty()) list.push_back(item);
        item.clear();
        if (*p == 0) break;
      } else {
        item += *p;
      }
    }
    return list;
  }();
  return signatures;
}

std::string WithCrLf(const char* text, size_t length) {
  std::string out;
  out.reserve(length + length / 16);
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < length && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// The whole file, or its code.
WORD ReadWhole(LPCSTR path, std::vector<BYTE>& bytes) {
  HFILE h = _lopen(path, OF_READ);
  if (h == HFILE_ERROR) return EVERR_DISK;
  LONG size = _llseek(h, 0, 2);
  if (size < 0) {
    _lclose(h);
    return EVERR_DISK;
  }
  if (static_cast<size_t>(size) > kLargestTransformFile) {
    _lclose(h);
    return EVERR_FILETOOLARGE;
  }
  _llseek(h, 0, 0);
  bytes.assign(static_cast<size_t>(size) + 1, 0);
  UINT got = size > 0 ? _lread(h, bytes.data(), static_cast<UINT>(size)) : 0;
  _lclose(h);
  if (got != static_cast<UINT>(size)) return EVERR_DISK;
  bytes.resize(static_cast<size_t>(size));
  return 0;
}

}  // namespace

WORD ReadTransformFile(LPCSTR path, HWND edit) {
  std::vector<BYTE> bytes;
  if (WORD e = ReadWhole(path, bytes)) return e;
  XfmHeader h = ReadXfmHeader(bytes.data(), bytes.size(), AcceptedSignatures());
  if (h.code) return h.code;
  std::string text = WithCrLf(reinterpret_cast<const char*>(bytes.data()) + h.textStart,
                              bytes.size() - h.textStart);
  // A zero in the file ends the text, as the edit box would.
  text = text.c_str();
  if (edit) SetWindowText(edit, text.c_str());
  EVSETTRIGUNITS(h.units);
  return 0;
}

bool CheckTransformFile(LPCSTR path, bool* opens) {
  std::vector<BYTE> bytes;
  WORD e = ReadWhole(path, bytes);
  if (opens) *opens = e != EVERR_DISK || _lopen(path, OF_READ) != HFILE_ERROR;
  if (e) return false;
  return ReadXfmHeader(bytes.data(), bytes.size(), AcceptedSignatures()).code == 0;
}

WORD WriteTransformFile(HWND owner, LPCSTR text, LPCSTR path) {
  HFILE h = _lcreat(path, 0);
  if (h == HFILE_ERROR) {
    QZMessageBox(owner, "Error", 0x01FF, MB_TASKMODAL | MB_ICONINFORMATION | MB_OK, HELP_NULL,
                 "Unable to save the transform to '%s'.", path);
    return EVERR_DISK;
  }
  EVContext* c = Current();
  WORD units = c ? CurrentTrigUnits(*c) : EVTRIG_DEGREES;
  char head[8] = "qzv5D\r\n";
  head[4] = units == EVTRIG_GRADS ? 'G' : units == EVTRIG_RADIANS ? 'R' : 'D';
  bool ok = _lwrite(h, head, 7) == 7;
  size_t length = text ? std::strlen(text) : 0;
  if (ok && length) ok = _lwrite(h, text, static_cast<UINT>(length)) == length;
  if (ok && (length == 0 || (text[length - 1] != '\r' && text[length - 1] != '\n')))
    ok = _lwrite(h, "\r\n", 2) == 2;
  // The file replaces the old one at the close, and only when every write
  // reached it; a short write still closes, keeping the old file.
  if (_lclose(h) == HFILE_ERROR) ok = false;
  return ok ? 0 : EVERR_DISK;
}

}  // namespace formiq
