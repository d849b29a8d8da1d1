// The record translations on arbitrary records: byte 0 chooses the class,
// byte 1 the version index, byte 2 whether the Macintosh translation runs
// first; the rest fills the record and its parent graph. The shipped colour
// tables are loaded.
#include <rwtranslate.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Byte `at` of a text field must be its terminator, or one before it.
void Ended(const BYTE* record, size_t from, size_t end) {
  if (!std::memchr(record + from, 0, end - from + 1)) __builtin_trap();
}

void Tables() {
  static bool loaded = [] {
    // Drive Z: is the host's root.
    std::string dos = std::string("Z:") + RWFILE_BIN_DIR;
    for (char& c : dos)
      if (c == '/') c = '\\';
    if (!RWLoadColourTables(dos.c_str())) __builtin_trap();
    return true;
  }();
  (void)loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tables();
  if (size < 3) return 0;
  const int kind = data[0] % 6, version = data[1] % 12;
  const bool mac = data[2] & 1;
  data += 3;
  size -= 3;
  std::array<BYTE, kRWPlotSize> record{}, graph{};
  std::memcpy(record.data(), data, std::min(size, record.size()));
  if (size > record.size()) std::memcpy(graph.data(), data + record.size(), std::min(size - record.size(), graph.size()));
  std::span<BYTE, kRWGraphSize> g(graph.data(), kRWGraphSize);
  switch (kind) {
    case 0: {
      std::span<BYTE, kRWGraphSize> r(record.data(), kRWGraphSize);
      if (mac) {
        const auto in = record;
        TranslateMacGraph(r, std::span<const BYTE, kRWGraphSize>(in.data(), kRWGraphSize));
        Ended(record.data(), 0, 24);
      }
      TranslateOldGraph(version, r);
      break;
    }
    case 1: {
      std::span<BYTE, kRWDrawingSize> r(record.data(), kRWDrawingSize);
      if (mac) {
        const auto in = record;
        TranslateMacDrawing(r, std::span<const BYTE, kRWDrawingSize>(in.data(), kRWDrawingSize),
                            version);
        // The colour byte lies at 9 for a text and at 13 for lines and shapes;
        // elsewhere those bytes belong to other fields.
        const unsigned drawingKind = record[0] | (record[1] << 8);
        if (drawingKind == 0) {
          Ended(record.data(), 21, 276);
          if (record[9] > 15) __builtin_trap();
        } else if (drawingKind <= 3 && record[13] > 15) {
          __builtin_trap();
        }
      }
      TranslateOldDrawing(version, r);
      break;
    }
    case 2: {
      std::span<BYTE, kRWAxisSize> r(record.data(), kRWAxisSize);
      if (mac) {
        const auto in = record;
        TranslateMacAxis(r, std::span<const BYTE, kRWAxisSize>(in.data(), kRWAxisSize));
        Ended(record.data(), 0, 24);
        Ended(record.data(), 120, 134);
        for (size_t i = 300; i < kRWAxisSize; ++i)
          if (record[i]) __builtin_trap();
      }
      TranslateOldAxis(version, r, g);
      break;
    }
    case 3: {
      if (mac) {
        const auto in = record;
        TranslateMacPlot(record, in, version);
        Ended(record.data(), 0, 24);
      }
      TranslateOldPlot(version, record, g);
      break;
    }
    case 4: {
      std::span<BYTE, kRWPageSize> r(record.data(), kRWPageSize);
      TranslateOldPage(version, r);
      break;
    }
    default: {
      // A text of its own through the control codes.
      const size_t field = 1 + data[0 % (size ? size : 1)] % 255;
      char text[256];
      std::memcpy(text, record.data(), field);
      TranslateTextCodes(std::span<char>(text, field), RWTextStart{record[0], record[1], record[2], record[3]});
      if (!std::memchr(text, 0, field)) __builtin_trap();
      break;
    }
  }
  for (unsigned m = data[0]; m < 0x10000; m += 4099)
    if (MacColourToIndex(WORD(m)) > 15) __builtin_trap();
  return 0;
}
