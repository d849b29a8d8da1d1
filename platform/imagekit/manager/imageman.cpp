// IMAGEMAN: the reader kit. At its load it loads the reader modules it
// knows; an image is an open file with the reader chosen for it, by the
// file's extension or by the caller's hint (the content is never sniffed,
// so that the caller's retry over the hints decides).
#include <imagekit.h>

#include "core/guard.h"
#include "manager/file_io.h"
#include "modules/module_abi.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace imagekit {
namespace {

// The order counts: ReaderOf takes the first reader that matches, and the extension list follows
// it too.
constexpr const char* kReaderFiles[] = {"he_bmp.dil", "he_tif.dil", "he_gif.dil", "he_pcx.dil",
                                        "he_tga.dil", "he_png.dil", "he_jpg.dil"};
// Has to stay 1 << kSlotBits (1 << 5 = 32): HandleOf shifts by the bits, while Find masks with
// kMaxImages - 1.
constexpr size_t kMaxImages = 32;
// Slot in the low bits, a use count above, so that a closed handle stays
// invalid when its slot is used again.
constexpr unsigned kSlotBits = 5;

struct Reader {
  HINSTANCE instance{};
  const ReaderDescriptor* descriptor = nullptr;
};

// The generation outlives a close; the other fields are set again by the next Open or reset by
// CloseImage.
struct Image {
  bool open = false;
  WORD generation = 0;
  HFILE file = HFILE_ERROR;
  const ReaderDescriptor* reader = nullptr;
  DibFormat format;
  HGLOBAL header{};  // made by the first info query, freed by close
};

// Only the first readerCount readers are filled, without gaps, since a module that fails to load
// takes no slot.
struct State {
  std::array<Reader, std::size(kReaderFiles)> readers;
  size_t readerCount = 0;
  std::array<Image, kMaxImages> images;
  HGLOBAL extensionList{};
  WORD status = 0;
};

State& S() {
  static State state;
  return state;
}

// Stores the code for IMGETSTATUS and returns it too, so that Close can hand it on directly.
WORD Set(ReadStatus s) {
  S().status = Code(s);
  return S().status;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// What follows the last '.' of the name part; empty without one.
std::string_view ExtensionOf(std::string_view path) {
  // The folder part is cut off first, so that a dot in it does not count: "C:\A.B\PIC" has no
  // extension, "C:\A.B\PIC.BMP" has "BMP".
  size_t start = path.find_last_of("\\/:");
  std::string_view name = start == std::string_view::npos ? path : path.substr(start + 1);
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// Searches past the listed extensions to the terminator, so JPE finds its reader although the list
// leaves it out.
const ReaderDescriptor* ReaderOf(std::string_view extension) {
  if (extension.empty()) return nullptr;
  for (size_t i = 0; i < S().readerCount; ++i)
    for (const char* const* e = S().readers[i].descriptor->extensions; *e; ++e)
      if (SameText(extension, *e)) return S().readers[i].descriptor;
  return nullptr;
}

// The 1 added keeps 0 free to mean "no image". Slot 3 in generation 2 gives ((2 << 5) | 3) + 1 =
// 68; Find turns 68 back into slot 67 & 31 = 3. After a close the same slot gives 100, so 68 no
// longer matches.
WORD HandleOf(const Image& im) {
  return WORD(((im.generation << kSlotBits) | (&im - S().images.data())) + 1);
}

Image* Find(WORD handle) {
  if (handle == 0) return nullptr;
  Image& im = S().images[(handle - 1) & (kMaxImages - 1)];
  return im.open && HandleOf(im) == handle ? &im : nullptr;
}

void CloseImage(Image& im) {
  if (im.file != HFILE_ERROR) _lclose(im.file);
  if (im.header) GlobalFree(im.header);
  im.file = HFILE_ERROR;
  im.header = HGLOBAL();
  im.open = false;
  // Never 0x7FF, so that no handle is 0xFFFF + 1.
  im.generation = WORD((im.generation + 1) % 0x7FF);
}

void LoadReaders() {
  State& s = S();
  for (const char* file : kReaderFiles) {
    HINSTANCE h = LoadLibrary(file);
    // LoadLibrary reports failure by a value below 32; that reader is left out and the others
    // still load.
    if (static_cast<WORD>(h) < 32) continue;
    auto describe = reinterpret_cast<ReaderDescribeProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(h, "HEDESCRIBE")));
    const ReaderDescriptor* d = describe ? describe() : nullptr;
    // The pointers are tested once here, so that Open, Info and GetDib can call the entries
    // without a test of their own.
    if (!d || d->version != kReaderModuleVersion || !d->extensions || !d->probe || !d->header ||
        !d->decode) {
      // Not one of ours, or of another build: as if it were not there.
      FreeLibrary(h);
      continue;
    }
    s.readers[s.readerCount++] = {h, d};
  }
}

// "*.BMP,*.DIB,..." for the readers present.
bool MakeExtensionList() {
  std::string text;
  for (size_t i = 0; i < S().readerCount; ++i) {
    const ReaderDescriptor* d = S().readers[i].descriptor;
    // Stops at the count or at the terminator, whichever comes first. JPG lists 2 of its 3 names,
    // so it adds "*.JPG,*.JPEG".
    for (unsigned k = 0; k < d->listed && d->extensions[k]; ++k) {
      if (!text.empty()) text += ',';
      text += "*.";
      text += d->extensions[k];
    }
  }
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
  if (!h) return false;
  auto* p = static_cast<char*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return false;
  }
  std::memcpy(p, text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  S().extensionList = h;
  return true;
}

// Images go first because they point at descriptors inside the modules. It also serves a load that
// stopped halfway, as readerCount covers only the modules taken in, and a second call finds
// nothing left to free.
void Unload() {
  State& s = S();
  for (Image& im : s.images)
    if (im.open) CloseImage(im);
  if (s.extensionList) GlobalFree(s.extensionList);
  s.extensionList = HGLOBAL();
  for (size_t i = s.readerCount; i-- > 0;) FreeLibrary(s.readers[i].instance);
  s.readerCount = 0;
}

// Takes a free slot first but fills it only when the header has been read, so each failure leaves
// the slot free. The comma expressions record the status and then return 0.
WORD Open(LPCSTR file, LPCSTR hint) {
  State& s = S();
  if (s.readerCount == 0) return Set(ReadStatus::NoModules), 0;
  if (!file) return Set(ReadStatus::CannotOpen), 0;
  Image* slot = nullptr;
  for (Image& im : s.images)
    if (!im.open) {
      slot = &im;
      break;
    }
  if (!slot) return Set(ReadStatus::NoMemory), 0;

  OFSTRUCT of{};
  // Others may not write the file while the image is open, so a later GetDib decodes the same
  // content whose header was read here.
  HFILE h = OpenFile(file, &of, OF_READ | OF_SHARE_DENY_WRITE);
  if (h == HFILE_ERROR) {
    // DOS error 2 is a missing file and 3 a missing path; the other errors mean that the file
    // could not be opened.
    bool missing = of.nErrCode == 2 || of.nErrCode == 3;
    return Set(missing ? ReadStatus::NotFound : ReadStatus::CannotOpen), 0;
  }
  // A hint that is given replaces the extension; if no reader knows the hint, the extension is not
  // tried.
  const ReaderDescriptor* reader =
      ReaderOf(hint && *hint ? std::string_view(hint) : ExtensionOf(file));
  ReadStatus status = ReadStatus::Ok;
  // The source does not own the handle, so a failure below closes it here, and a success passes it
  // to the slot. Measure has to come before the probe, since without it the size is 0 and Seek
  // refuses every other position.
  FileSource src(h);
  DibFormat format;
  if (!reader)
    status = ReadStatus::NoReader;
  else if (!src.Measure())
    status = ReadStatus::ReadError;
  else if (!reader->probe(src))
    status = ReadStatus::NotRecognised;
  else
    status = reader->header(src, Limits::Production(), format);
  if (status != ReadStatus::Ok) {
    _lclose(h);
    return Set(status), 0;
  }
  slot->open = true;
  slot->file = h;
  slot->reader = reader;
  slot->format = format;
  Set(ReadStatus::Ok);
  return HandleOf(*slot);
}

// The header block is made once and shared by all queries of the image, while the info block is
// new at each call and goes to the caller. The header handle inside it is valid only until the
// image is closed.
HGLOBAL Info(WORD handle) {
  Image* im = Find(handle);
  if (!im) return Set(ReadStatus::BadHandle), HGLOBAL();
  if (!im->header) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, kInfoHeaderSize);
    auto* p = h ? static_cast<uint8_t*>(GlobalLock(h)) : nullptr;
    if (!p) {
      if (h) GlobalFree(h);
      return Set(ReadStatus::NoMemory), HGLOBAL();
    }
    auto header = im->format.InfoHeader();
    std::memcpy(p, header.data(), header.size());
    GlobalUnlock(h);
    im->header = h;
  }
  HGLOBAL info = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, IMINFO_SIZE);
  auto* p = info ? static_cast<uint8_t*>(GlobalLock(info)) : nullptr;
  if (!p) {
    if (info) GlobalFree(info);
    return Set(ReadStatus::NoMemory), HGLOBAL();
  }
  PutLe16(p + IMINFO_HEADER, static_cast<WORD>(im->header));
  std::string_view name = im->reader->extensions[0];
  // Copies no terminator; the zero fill of the block ends a name shorter than 7 characters.
  std::memcpy(p + IMINFO_FORMAT, name.data(), std::min<size_t>(name.size(), 7));
  PutLe32(p + IMINFO_XPELSPERMETER, uint32_t(im->format.xPelsPerMeter));
  PutLe32(p + IMINFO_YPELSPERMETER, uint32_t(im->format.yPelsPerMeter));
  GlobalUnlock(info);
  Set(ReadStatus::Ok);
  return info;
}

// Decodes again at each call and keeps nothing, so each successful call gives the caller a block
// of its own.
HGLOBAL GetDib(WORD handle) {
  Image* im = Find(handle);
  if (!im) return Set(ReadStatus::BadHandle), HGLOBAL();
  HGLOBAL block{};
  // The reader decodes straight into the caller's block.
  DibAllocator alloc = [&block](size_t bytes) -> uint8_t* {
    // One block for each decode: a second request gets null. A size above 32 bits is refused
    // because the DWORD cast below would cut it.
    if (block || bytes > 0xFFFFFFFFu) return nullptr;
    block = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes));
    if (!block) return nullptr;
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    if (!p) {
      GlobalFree(block);
      block = HGLOBAL();
    }
    return p;
  };
  // Measure also goes back to the start of the file, which is needed because Open or an earlier
  // decode has moved the position of the shared handle.
  FileSource src(im->file);
  DibFormat format;
  ReadStatus status = src.Measure() ? im->reader->decode(src, Limits::Production(), alloc, format)
                                    : ReadStatus::ReadError;
  // The allocator left the block locked for the decoder; the lock ends here whether the block is
  // returned or freed.
  if (block) GlobalUnlock(block);
  if (status != ReadStatus::Ok) {
    if (block) GlobalFree(block);
    return Set(status), HGLOBAL();
  }
  Set(ReadStatus::Ok);
  return block;
}

WORD Close(WORD handle) {
  Image* im = Find(handle);
  if (!im) return Set(ReadStatus::BadHandle);
  CloseImage(*im);
  return Set(ReadStatus::Ok);
}

}  // namespace
}  // namespace imagekit

using imagekit::ReadStatus;

extern "C" {

// Without readers the library still loads and reports NoModules through IMGETSTATUS; only a
// missing extension list or an exception refuses the load.
int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  try {
    imagekit::LoadReaders();
    if (!imagekit::MakeExtensionList()) {
      imagekit::Unload();
      return 0;
    }
    imagekit::Set(imagekit::S().readerCount ? ReadStatus::Ok : ReadStatus::NoModules);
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

// Like the other entries, it lets no exception reach the C caller and reports one as NoMemory.
WORD IMCLOSE(WORD hImage) {
  try {
    return imagekit::Close(hImage);
  } catch (...) {
    return imagekit::Set(ReadStatus::NoMemory);
  }
}

WORD IMGETSTATUS(void) { return imagekit::S().status; }

// The list stays the library's and is freed by Unload, so the caller must not free it.
HGLOBAL IMGETEXTLIST(void) { return imagekit::S().extensionList; }

HGLOBAL IMGGETINFO(WORD hImage) {
  try {
    return imagekit::Info(hImage);
  } catch (...) {
    imagekit::Set(ReadStatus::NoMemory);
    return HGLOBAL();
  }
}

WORD IMOPEN(LPCSTR lpszFile, LPCSTR lpszHint) {
  try {
    return imagekit::Open(lpszFile, lpszHint);
  } catch (...) {
    imagekit::Set(ReadStatus::NoMemory);
    return 0;
  }
}

// The two unnamed parameters have no effect on the decode.
HGLOBAL IMGETDIB(WORD hImage, WORD, WORD) {
  try {
    return imagekit::GetDib(hImage);
  } catch (...) {
    imagekit::Set(ReadStatus::NoMemory);
    return HGLOBAL();
  }
}

}  // extern "C"
