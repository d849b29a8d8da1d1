// The file-level entry points: a read as the request says, and a save
// through a temporary file beside the target that carries the target's
// other objects over and replaces it in one rename.
#include <lorva.h>
#include <percio.h>
#include <tabrin.h>
#include <w16dos.h>

#include <cstring>
#include <string>
#include <vector>

#include "kwb_internal.h"

namespace kwb {
namespace {

// The open stream of one call, closed on every path.
class StreamHold {
 public:
  ~StreamHold() { close(); }
  WORD openFile(LPCSTR file, WORD FAR* memory, BYTE mode) { return Open(&handle_, &s_, file, memory, mode); }
  WORD close() {
    if (!s_) return 0;
    WORD e = Close(handle_, s_);
    s_ = nullptr;
    handle_ = HLOCAL();
    return e;
  }
  Stream* get() const { return s_; }
  HLOCAL handle() const { return handle_; }

 private:
  HLOCAL handle_{};
  Stream* s_ = nullptr;
};

// The progress box of one call.
class ProgressHold {
 public:
  ~ProgressHold() { end(); }
  WORD begin(HWND owner, const char* verb, const std::string& file, DWORD flags,
             LPKWBREQUEST request) {
    if (!INITPROGRESS(0)) return KWBERR_PROGRESSINIT;
    started_ = true;
    const std::string title = std::string(verb) + file;
    WORD error = 0;
    box_ = CREATEPROGRESSBOX(owner, title.c_str(), flags, &error);
    if (!box_) return KWBERR_PROGRESSBOX;
    request->progressBox = box_;
    request_ = request;
    return 0;
  }
  void end() {
    if (box_) DESTROYPROGRESSBOX(box_);
    if (request_) request_->progressBox = HWND();
    if (started_) SHUTDOWNPROGRESS(0);
    box_ = HWND();
    started_ = false;
    request_ = nullptr;
  }

 private:
  HWND box_{};
  bool started_ = false;
  LPKWBREQUEST request_ = nullptr;
};

bool g_exportCopy;

// The page read's hold of the page window's deferred update, released on
// every path; the page comes from the window or the request. The export
// plug-in's copy holds whatever window it is handed and releases it after
// every read: a window of 0 answers nothing, and a release never takes a
// page window's hold below 0.
class PageHold {
 public:
  ~PageHold() {
    if (window_ || always_) SendMessage(window_, GPM_HOLDUPDATE, 0, 1);
  }
  void start(LPKWBREQUEST r) {
    if (!g_exportCopy) return;
    always_ = true;
    window_ = r->pageWindow;
    if (r->flags & KWBF_READPAGE) SendMessage(window_, GPM_HOLDUPDATE, 1, 1);
  }
  WORD begin(LPKWBREQUEST r) {
    if (r->pageWindow) {
      if (!ISHANDLEPAGEWINDOW(r->pageWindow)) return KWBERR_BADHANDLE;
      r->pageHandle = HGLOBAL(SendMessage(r->pageWindow, GPM_PAGEHANDLE, 0, 0));
    }
    if (GPGETOBJECTTYPE(r->pageHandle) != GPOT_PAGE) return KWBERR_BADHANDLE;
    if (r->pageWindow && !always_) {
      window_ = r->pageWindow;
      SendMessage(window_, GPM_HOLDUPDATE, 1, 1);
    }
    return 0;
  }

 private:
  HWND window_{};
  bool always_ = false;
};

struct TopState {
  LPKWBREQUEST request;
};

WORD ProcTopLevel(Stream* s, const Tag& tag, void* context) {
  LPKWBREQUEST r = static_cast<TopState*>(context)->request;
  if (!(s->header & kHeaderMagic)) {
    if (WORD e = HeaderTag(s, tag)) return e;
    return (r->flags & KWBF_STOPMAGIC) ? WORD(KWB_FOUND) : WORD(0);
  }
  if (tag.id == kVersionId1 || tag.id == kVersionId2 || tag.id == kDirectoryId) {
    if (WORD e = HeaderTag(s, tag)) return e;
    return (r->flags & KWBF_STOPDIRECTORY) && tag.id == kDirectoryId ? WORD(KWB_FOUND) : WORD(0);
  }
  const bool complete = s->header == kHeaderComplete;
  if (tag.id == kWorksheetId) {
    if (r->flags & KWBF_PROBEDW) return KWB_PROBEYES;
    if ((r->flags & (KWBF_EXTENTPROBE | KWBF_READCELLS | KWBF_READWHOLE)) && complete &&
        !(tag.flags & kFlagImmediate)) {
      WORD e = ReadWorksheet(r, s);
      return e == KWB_FOUND ? WORD(0) : e;
    }
    return 0;
  }
  if (tag.id == kPageId) {
    if (r->flags & KWBF_PROBEPAGE) return KWB_PROBEYES;
    if ((r->flags & KWBF_READPAGE) && complete && !(tag.flags & kFlagImmediate)) {
      WORD e = ReadPage(r, s);
      return e == KWB_FOUND ? WORD(0) : e;
    }
  }
  return 0;
}

// The file name, and the object name after a "|" (from the character after
// the one that follows it), cut to 15 characters.
void SplitName(LPCSTR text, std::string* path, char* object) {
  std::string t = text ? text : "";
  const size_t bar = t.find('|');
  *path = t.substr(0, bar);
  if (bar == std::string::npos) return;
  std::string name = bar + 2 <= t.size() ? t.substr(bar + 2) : std::string();
  std::memset(object, 0, 16);
  std::strncpy(object, name.c_str(), 15);
}

}  // namespace

void SetExportCopy() { g_exportCopy = true; }

std::string SiblingName(const std::string& target, const char* extension) {
  // The target's folder and last component: only that component's extension
  // is replaced, so a dot in a folder name never moves the file elsewhere.
  const size_t slash = target.find_last_of("\\/:");
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = target.substr(start);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && lstrcmpi(name.substr(dot).c_str(), extension) != 0)
    name.resize(dot);
  return target.substr(0, start) + name + extension;
}

WORD ReadFile(LPKWBREQUEST r, HWND owner, HWND worksheet, LPCSTR file, WORD FAR* memory) {
  if (!r) return BadParameters("KWBReadFromFile");
  std::string path;
  SplitName(file, &path, r->objectName);
  // The page is checked before the file opens, and no message goes to a
  // window that is not a page window.
  PageHold hold;
  hold.start(r);
  if (r->flags & KWBF_READPAGE) {
    if (WORD e = hold.begin(r)) return e;
  }
  StreamHold stream;
  if (WORD e = stream.openFile(path.c_str(), memory, kModeRead)) return e;
  Stream* s = stream.get();
  s->request = r;
  s->owner = owner;
  r->stream = s;
  ProgressHold progress;
  if ((r->flags & (KWBF_READCELLS | KWBF_READWHOLE | KWBF_READPAGE)) && (r->flags & KWBF_PROGRESS) &&
      !path.empty()) {
    if (WORD e = progress.begin(owner, "Reading ", path, 27, r)) return e;
  }
  if (r->flags & (KWBF_EXTENTPROBE | KWBF_READCELLS | KWBF_READWHOLE)) {
    if (!r->hdw && worksheet) r->hdw = HDW(SendMessage(worksheet, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
    if (!r->hdw) return KWBERR_BADHANDLE;
  }
  TopState top{r};
  WORD e = EnumTags(s, &ProcTopLevel, &top);
  // A file (even an empty one) that never showed the magic tag is no KWB file.
  if ((e == 0 || e == KWBERR_EOF || e == KWBERR_BADDATA) && !(s->header & kHeaderMagic))
    e = KWBERR_READ;
  // A page the file ended inside is no success: what was read stays.
  const bool cut = s->pageCut && (e == 0 || e == KWBERR_EOF || e == KWBERR_BADDATA);
  r->stream = nullptr;
  WORD closed = stream.close();
  if (cut) return KWBERR_EOF;
  if (e == KWB_FOUND || e == KWBERR_EOF) e = 0;
  return e ? e : closed;
}

namespace {

// Copies the objects of the old file that the new one does not hold.
WORD CarryOver(Stream* to, const std::string& target) {
  StreamHold old;
  if (old.openFile(target.c_str(), nullptr, kModeRead)) return 0;
  Stream* from = old.get();
  KWBRequest probe{};
  probe.flags = KWBF_STOPDIRECTORY;
  TopState top{&probe};
  from->request = &probe;
  WORD e = EnumTags(from, &ProcTopLevel, &top);
  // Not a readable KWB file: it is replaced without carry-over.
  if ((e && e != KWB_FOUND) || from->header != kHeaderComplete) return 0;
  const DWORD oldSize = Size(from);
  std::vector<BYTE> piece;
  for (WORD i = 0; i < from->dirCount && i < kDirectoryEntries; ++i) {
    DirectoryEntry d = Entry(from, i);
    if (!d.name[0]) break;
    if (DirectoryHolds(to, d.name)) continue;
    // An entry that does not describe an object inside the old file is
    // dropped.
    if (d.offset < kHeaderSize || d.offset > oldSize || oldSize - d.offset < 8 ||
        d.length > oldSize - d.offset - 8)
      continue;
    if (Seek(from, d.offset)) continue;
    Tag tag;
    from->pending = 0;
    if (ReadTag(from, &tag) || tag.id != d.id || (tag.flags & kFlagImmediate) ||
        tag.length != d.length)
      continue;
    from->pending = 0;
    const DWORD at = Tell(to);
    if (WORD err = PutTag(to, d.id, 5, 0, nullptr, 0)) return err;
    for (DWORD left = d.length; left;) {
      const DWORD n = left < 32768 ? left : 32768;
      piece.resize(n);
      if (ReadBytes(from, piece.data(), n)) return KWBERR_READ;
      if (WORD err = WriteBytes(to, piece.data(), n)) return err;
      left -= n;
    }
    Object o{};
    lstrcpyn(o.name, d.name, sizeof o.name);
    o.id = d.id;
    o.mode = kModeWrite;
    o.pos = at;
    if (WORD err = CloseObject(to, &o)) return err;
  }
  return 0;
}

void Remove(const std::string& path) {
  OFSTRUCT of{};
  OpenFile(path.c_str(), &of, OF_DELETE);
}

bool Exists(const std::string& path) {
  OFSTRUCT of{};
  return OpenFile(path.c_str(), &of, OF_EXIST) != HFILE_ERROR;
}

}  // namespace

WORD WriteFile(LPKWBREQUEST r, HWND owner, HDW hdw, LPCSTR file, WORD FAR* memory) {
  if (!r) return BadParameters("KWBWriteToFileEx");
  if (r->flags & KWBF_READPAGE) return KWBERR_BADPARAMS;
  if ((r->flags & (KWBF_WRITEDW | KWBF_WRITEPAGE)) == KWBF_WRITEPAGE &&
      GPGETOBJECTTYPE(r->pageHandle) != GPOT_PAGE)
    return KWBERR_BADHANDLE;
  std::string target;
  SplitName(file, &target, r->objectName);
  if (hdw) r->hdw = hdw;
  ProgressHold progress;
  if ((r->flags & KWBF_PROGRESS) && !target.empty()) {
    if (WORD e = progress.begin(owner, "Writing ", target, 25, r)) return e;
  }
  const std::string temp = target.empty() ? std::string() : SiblingName(target, ".KTM");
  StreamHold stream;
  if (WORD e = stream.openFile(temp.c_str(), memory, kModeWrite)) return e;
  Stream* s = stream.get();
  s->request = r;
  s->owner = owner;
  WORD e = 0;
  if (r->flags & KWBF_WRITEDW) {
    e = WriteWorksheet(r, s, stream.handle());
  } else if (r->flags & KWBF_WRITEPAGE) {
    e = WritePage(r, s);
  }
  if (!e && !target.empty() && Exists(target)) e = CarryOver(s, target);
  WORD closed = stream.close();
  if (!e) e = closed;
  if (target.empty()) return e;
  // The temporary file replaces the target in one step, or goes.
  if (!e && _rename(temp.c_str(), target.c_str()) != 0) e = KWBERR_WRITE;
  if (e) Remove(temp);
  return e;
}

}  // namespace kwb
