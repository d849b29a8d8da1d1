/*
 * Finds readers by extension and writers by type in two constant tables, ignoring case, and runs
 * the write path. WriteDib first has the type, flags and DIB checked, which also fills the view,
 * and only then calls the chosen writer on that view. A failed check returns before the sink is
 * touched.
 */
#include "core/codecs.h"
#include "core/guard.h"

#include <cctype>

namespace imagekit {
namespace {

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

constexpr const char* kBmpExt[] = {"BMP", "DIB", "RLE"};
constexpr const char* kTifExt[] = {"TIF", "TIFF"};
constexpr const char* kGifExt[] = {"GIF"};
constexpr const char* kPcxExt[] = {"PCX"};
constexpr const char* kTgaExt[] = {"TGA"};
constexpr const char* kPngExt[] = {"PNG"};
constexpr const char* kJpgExt[] = {"JPG", "JPEG", "JPE"};

// Each entry's span points into the arrays above, so these must live as long as the table does.
constexpr ReaderEntry kReaders[] = {
    {"HE_BMP", kBmpExt, &ReadBmp},  {"HE_TIF", kTifExt, &ReadTiff}, {"HE_GIF", kGifExt, &ReadGif},
    {"HE_PCX", kPcxExt, &ReadPcx},  {"HE_TGA", kTgaExt, &ReadTga},  {"HE_PNG", kPngExt, &ReadPng},
    {"HE_JPG", kJpgExt, &ReadJpeg},
};

constexpr WriterEntry kWriters[] = {
    {"IMGXBMP", "BMP", &WriteBmp},
    {"IMGXTIF", "TIF", &WriteTiff},
    {"IMGXPCX", "PCX", &WritePcx},
    {"IMGXEPS", "EPS", &WriteEps},
};

}  // namespace

std::span<const ReaderEntry> Readers() { return kReaders; }

const ReaderEntry* FindReader(std::string_view extension) {
  for (const auto& r : kReaders)
    for (const char* e : r.extensions)
      if (SameText(extension, e)) return &r;
  return nullptr;
}

std::span<const WriterEntry> Writers() { return kWriters; }

const WriterEntry* FindWriter(std::string_view type) {
  for (const auto& w : kWriters)
    if (SameText(type, w.type)) return &w;
  return nullptr;
}

WriteStatus CheckWriteRequest(std::string_view type, uint16_t flags, std::span<const uint8_t> dib,
                              DibView& view) {
  if (!FindWriter(type)) return WriteStatus::BadType;
  // The two known flags make a mask of 6, so 2, 4 and 6 pass while 1 or 8 gives BadOption.
  if (flags & ~(kWriteReplace | kWriteCompress)) return WriteStatus::BadOption;
  return view.Parse(dib);
}

WriteStatus WriteDib(std::string_view type, uint16_t flags, std::span<const uint8_t> dib,
                     ByteSink& sink) {
  DibView view;
  WriteStatus s = CheckWriteRequest(type, flags, dib, view);
  if (s != WriteStatus::Ok) return s;
  // FindWriter cannot return null here, since CheckWriteRequest has already found the same type.
  return GuardWrite([&] { return FindWriter(type)->write(view, flags, sink); });
}

}  // namespace imagekit
