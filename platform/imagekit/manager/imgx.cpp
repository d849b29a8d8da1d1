// IMGX: the writer kit. At its load it loads the writer modules it knows;
// a write checks the request, then the file, and writes through the
// platform's save so that a failure leaves an earlier file as it was.
#include <imagekit.h>

#include "core/codecs.h"
#include "manager/file_io.h"
#include "modules/module_abi.h"

#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace imagekit {
namespace {

constexpr UINT kErrAccessDenied = 5;  // OpenFile's DOS error code

struct WriterFile {
  const char* file;
  const char* type;
};
// The index is shared with State::writers, so a missing module keeps its empty slot. That lets
// Write tell a known type without its module (BadModule) from an unknown type (BadType).
constexpr WriterFile kWriterFiles[] = {
    {"imgxbmp.del", "BMP"}, {"imgxtif.del", "TIF"}, {"imgxpcx.del", "PCX"}, {"imgxeps.del", "EPS"}};

struct Writer {
  HINSTANCE instance{};
  const WriterDescriptor* descriptor = nullptr;  // null: missing or damaged
};

struct State {
  std::array<Writer, std::size(kWriterFiles)> writers;
  WORD status = 0;
};

State& S() {
  static State state;
  return state;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool AnyWriter() {
  for (const Writer& w : S().writers)
    if (w.descriptor) return true;
  return false;
}

void LoadWriters() {
  for (size_t i = 0; i < std::size(kWriterFiles); ++i) {
    HINSTANCE h = LoadLibrary(kWriterFiles[i].file);
    if (static_cast<WORD>(h) < 32) continue;
    auto describe = reinterpret_cast<WriterDescribeProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(h, "IMGXDESCRIBE")));
    const WriterDescriptor* d = describe ? describe() : nullptr;
    // The type has to match the table as well, so a module lying under another module's file name
    // is not used.
    if (!d || d->version != kWriterModuleVersion || !d->write || !d->type ||
        !SameText(d->type, kWriterFiles[i].type)) {
      FreeLibrary(h);
      continue;
    }
    S().writers[i] = {h, d};
  }
}

void Unload() {
  for (size_t i = S().writers.size(); i-- > 0;) {
    Writer& w = S().writers[i];
    if (w.descriptor) FreeLibrary(w.instance);
    // The reset makes a second call harmless, since a writer without a descriptor is passed over.
    w = Writer();
  }
}

// Unlocks on each way out of Write. The span is as long as GlobalSize says, which can be more than
// was asked for at allocation, so the DIB's own size has to come from its header.
class DibLock {
 public:
  explicit DibLock(HGLOBAL h)
      : h_(h), p_(h ? static_cast<const uint8_t*>(GlobalLock(h)) : nullptr) {}
  ~DibLock() {
    if (p_) GlobalUnlock(h_);
  }
  DibLock(const DibLock&) = delete;
  DibLock& operator=(const DibLock&) = delete;
  std::span<const uint8_t> bytes() const {
    return p_ ? std::span<const uint8_t>(p_, GlobalSize(h_)) : std::span<const uint8_t>();
  }

 private:
  HGLOBAL h_;
  const uint8_t* p_;
};

// The request and the DIB are checked before the path, and the target is only tested until the
// sink writes. The order of the tests decides which status a call with several errors gets.
WriteStatus Write(LPCSTR file, LPCSTR type, HGLOBAL dib, WORD flags) {
  if (!AnyWriter()) return WriteStatus::NoWriters;
  // A null type becomes an empty name, which matches no table entry and ends as BadType.
  std::string_view typeName = type ? type : "";
  size_t index = std::size(kWriterFiles);
  for (size_t i = 0; i < std::size(kWriterFiles); ++i)
    if (SameText(typeName, kWriterFiles[i].type)) index = i;
  if (index == std::size(kWriterFiles)) return WriteStatus::BadType;
  // An unknown flag bit is refused, not ignored.
  if (flags & ~(kWriteReplace | kWriteCompress)) return WriteStatus::BadOption;
  const WriterDescriptor* writer = S().writers[index].descriptor;
  if (!writer) return WriteStatus::BadModule;

  // Stays locked until Write returns, so that the block cannot move while the writer works from
  // the view.
  DibLock lock(dib);
  if (lock.bytes().empty()) return WriteStatus::BadDib;
  DibView view;
  if (WriteStatus s = view.Parse(lock.bytes()); s != WriteStatus::Ok) return s;

  // The full path, so that the test for an existing file looks where the
  // file will be written, not along the search of a bare name.
  OFSTRUCT of{};
  // OF_PARSE opens nothing; it only fills in the full path.
  if (!file || !*file || OpenFile(file, &of, OF_PARSE) == HFILE_ERROR)
    return WriteStatus::CannotCreate;
  std::string path = of.szPathName;
  // A file that is there but cannot be read still exists.
  OFSTRUCT probe{};
  if (OpenFile(path.c_str(), &probe, OF_EXIST) != HFILE_ERROR ||
      probe.nErrCode == kErrAccessDenied) {
    if (!(flags & kWriteReplace)) return WriteStatus::Exists;
    // Opening for writing tests the access without changing the content, as _lopen does not
    // truncate. A read-only target is thus reported before any output is made.
    HFILE h = _lopen(path.c_str(), WRITE);
    if (h == HFILE_ERROR) return WriteStatus::ReadOnly;
    _lclose(h);
  }

  FileSink sink(path);
  if (!sink.Start()) return WriteStatus::NoMemory;
  WriteStatus s = writer->write(view, flags, sink);
  // The writer hands back only the sink's general write failure, so createFailed is asked to name
  // a file that could not be created.
  if (s != WriteStatus::Ok) return sink.createFailed() ? WriteStatus::CannotCreate : s;
  // The writer's Ok is not the end: the last partial block is still in memory, and its write or
  // the close can fail.
  return sink.Finish();
}

}  // namespace
}  // namespace imagekit

using imagekit::WriteStatus;

extern "C" {

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  try {
    imagekit::LoadWriters();
    imagekit::S().status = imagekit::AnyWriter() ? 0 : imagekit::Code(WriteStatus::NoWriters);
    return 1;
  } catch (...) {
    imagekit::Unload();
    return 0;
  }
}

int WEP(int) {
  try {
    imagekit::Unload();
  } catch (...) {
  }
  return 1;
}

// Only the file, the type, the DIB and the last flag word are used. Each call sets the status, and
// an exception counts as NoMemory.
WORD IMGXWRITEDIB(LPCSTR lpszFile, LPCSTR lpszType, HGLOBAL hDib, LPVOID, HWND, WORD, WORD wFlags) {
  WriteStatus s;
  try {
    s = imagekit::Write(lpszFile, lpszType, hDib, wFlags);
  } catch (...) {
    s = WriteStatus::NoMemory;
  }
  imagekit::S().status = imagekit::Code(s);
  return imagekit::S().status;
}

WORD IMGXGETSTATUS(void) { return imagekit::S().status; }

}  // extern "C"
