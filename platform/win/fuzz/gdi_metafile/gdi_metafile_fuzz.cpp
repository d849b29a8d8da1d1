// Metafile bits of arbitrary bytes, as SetMetaFileBits or the clipboard may
// hand them over: opening must refuse what does not fit, and every record of
// what it accepts must decode within the bytes, with object slots inside the
// table.
#include "gdi/metafile_reader.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <type_traits>
#include <variant>

namespace {

using namespace w16::gdi;

// Opens the bytes with ReadMetaHeader and MetafileReader::Open, then walks the records with a
// cursor and visits each decoded call by its type. Object slots are held against the header's
// count, and spans and values are read into this volatile sum so that the reads cannot be
// optimised away. Any inconsistency aborts; a refused input just ends the run.
volatile uint32_t sink;

// Reading both ends is enough to show that a contiguous span lies in readable memory; an empty one
// has no front or back to read.
void Touch(std::span<const uint8_t> s) {
  if (!s.empty()) sink = sink + s.front() + s.back();
}

// Slots count from 0: with 3 objects, slots 0 to 2 pass and 3 aborts.
void CheckSlot(WORD slot, const MetaHeader& h) {
  if (slot >= h.objects) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  auto header = ReadMetaHeader(bytes);
  auto reader = MetafileReader::Open(bytes);
  // The reverse is allowed: a header may read well while Open still refuses the records behind it.
  if (reader && !header) std::abort();
  if (!reader) return 0;
  const MetaHeader& h = reader->Header();
  std::span<const uint8_t> all = reader->Data();
  // Sizes are in 16-bit words, so 9 words are 18 bytes. Input longer than that is accepted, with
  // the rest left out of Data().
  if (all.size() != size_t(h.sizeWords) * 2 || all.size() > size) std::abort();

  MetaCursor cursor = reader->Records();
  MetaRecord r;
  while (cursor.Next(r)) {
    // The offset is in bytes but the size in words: a record of 5 words at offset 18 ends at 28.
    // The 64-bit sum keeps a huge size from wrapping past the test.
    if (r.sizeWords < 3 || r.offset + uint64_t(r.sizeWords) * 2 > all.size()) std::abort();
    if (r.params.data() < all.data() || r.params.data() + r.params.size() > all.data() + all.size())
      std::abort();
    std::visit(
        [&](const auto& call) {
          using T = std::decay_t<decltype(call)>;
          if constexpr (std::is_same_v<T, MetaPoints>) {
            for (size_t i = 0; i < call.Count(); ++i) sink = sink + uint32_t(call.At(i).x);
          } else if constexpr (std::is_same_v<T, MetaText>) {
            for (char c : call.text) sink = sink + uint8_t(c);
            // Spacing is optional, but when present it must answer for each character of the text.
            if (!call.dx.empty())
              for (size_t i = 0; i < call.text.size(); ++i) sink = sink + uint32_t(call.Dx(i));
          } else if constexpr (std::is_same_v<T, MetaDibDraw>) {
            // Without a header the bytes are not touched, as nothing vouches for them.
            if (call.header) {
              if (call.header->HeaderAndTableBytes() > call.dib.size()) std::abort();
              Touch(call.dib);
            }
          } else if constexpr (std::is_same_v<T, MetaPaletteEntries>) {
            for (size_t i = 0; i < call.Count(); ++i) sink = sink + call.At(i).peRed;
          } else if constexpr (std::is_same_v<T, MetaCreatePalette>) {
            CheckSlot(call.slot, h);
            for (size_t i = 0; i < call.entries.Count(); ++i)
              sink = sink + call.entries.At(i).peFlags;
          } else if constexpr (std::is_same_v<T, MetaCreatePatternBrush>) {
            CheckSlot(call.slot, h);
            if (call.header.PackedBytes() > call.dib.size()) std::abort();
            Touch(call.dib);
          } else if constexpr (std::is_same_v<T, MetaCreateRegion>) {
            CheckSlot(call.slot, h);
            for (const RECT& rc : call.rects)
              if (rc.left >= rc.right || rc.top >= rc.bottom) std::abort();
          } else if constexpr (std::is_same_v<T, MetaCreatePen> ||
                               std::is_same_v<T, MetaCreateBrush> ||
                               std::is_same_v<T, MetaCreateFont>) {
            CheckSlot(call.slot, h);
            if constexpr (std::is_same_v<T, MetaCreateFont>) {
              bool terminated = false;
              // The name is a fixed array, so a NUL must lie inside it for string calls to stop
              // there.
              for (char c : call.font.lfFaceName) terminated = terminated || c == 0;
              if (!terminated) std::abort();
            }
          } else if constexpr (std::is_same_v<T, MetaIndex>) {
            CheckSlot(call.index, h);
          } else if constexpr (std::is_same_v<T, MetaFillRegion>) {
            CheckSlot(call.region, h);
            CheckSlot(call.brush, h);
          }
        },
        r.call);
  }
  // Opening walked the same records: the walk must end the same way.
  if (cursor.Error().code != MetaError::kNone) std::abort();
  return 0;
}
