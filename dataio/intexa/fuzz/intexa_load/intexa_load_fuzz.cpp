// The first bytes choose the format, the delimiters and the portion; the
// rest is the file. Every field handed on is at most 79 characters and lies
// inside the portion, and the sink's small limits stop the load cleanly.
#include <intexa_engine.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct Sink {
  DWORD rows, columns;
  DWORD puts = 0;
};

constexpr WORD kTooMany = 0x7777;

WORD Put(void* context, DWORD row, DWORD column, const char* text) {
  Sink& s = *static_cast<Sink*>(context);
  if (std::strlen(text) > size_t(intexa::kMaxField) || !*text) __builtin_trap();
  if (row >= s.rows || column >= s.columns) __builtin_trap();
  // The plug-in stops at its worksheet's limits: so does the sink.
  if (++s.puts > 500) return kTooMany;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const uint8_t format = data[0] % 4;
  std::string delimiters(reinterpret_cast<const char*>(data + 1), 2);
  if (!delimiters[0]) delimiters = ",";
  intexa::Portion p;
  p.firstRow = 1 + data[3] % 4;
  p.lastRow = data[4] % 8 ? p.firstRow + data[4] % 8 : 0;
  p.firstColumn = 1 + data[5] % 4;
  p.lastColumn = data[6] % 6 ? p.firstColumn + data[6] % 6 : 0;
  Sink sink{p.lastRow ? p.lastRow - p.firstRow + 1 : 0xFFFFFFFF,
            p.lastColumn ? p.lastColumn - p.firstColumn + 1 : 0xFFFFFFFF};
  const char* text = reinterpret_cast<const char*>(data + 8);
  intexa::MemorySource in(text, size - 8);
  WORD e;
  if (format == 0) {
    std::string model(reinterpret_cast<const char*>(data + 1), 7);
    for (char& m : model) m = "[-]| x"[uint8_t(m) % 6];
    e = intexa::LoadFixed(in, model, p, &Put, &sink, nullptr, nullptr);
  } else {
    const char* kinds[] = {"", " ", "\t"};
    e = intexa::LoadDelimited(in, format == 3 ? delimiters : std::string(kinds[format]), p, &Put,
                              &sink, nullptr, nullptr);
  }
  if (e != 0 && e != kTooMany && e != intexa::kBadParameters) __builtin_trap();
  return 0;
}
