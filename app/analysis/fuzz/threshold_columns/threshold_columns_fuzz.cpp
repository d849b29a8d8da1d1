// The threshold table read back from arbitrary worksheet cells: 1024 cells
// of 16 bytes (Red, Green, Blue and State, 256 rows each; a short input is
// padded with blank cells) and a 256-entry index-to-rank map (padded with
// the identity), read and converted for a grey and for a colour image.
#include <threshold.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kCellBytes = 16;
constexpr size_t kCells = 4 * 256;

overlay::ThresholdCell CellAt(const uint8_t* data, size_t size, size_t i) {
  overlay::ThresholdCell c{false, 0.0L};
  const size_t at = i * kCellBytes;
  if (at + kCellBytes > size) return c;  // a blank cell
  const uint8_t* p = data + at;
  if (p[15] != 17) return c;  // only number cells count
  // The cell's first ten bytes are an 80-bit real, as x87 keeps it.
  long double v = 0.0L;
  std::memcpy(&v, p, 10);
  c.isNumber = true;
  c.value = v;
  return c;
}

void CheckPairs(const ThresholdPair* pairs, short count) {
  if (count < 0 || count > 128) __builtin_trap();
  for (short i = 0; i < count; ++i) {
    if (pairs[i].first < 0 || pairs[i].first > pairs[i].last || pairs[i].last > 255)
      __builtin_trap();
    if (i > 0 && pairs[i].first <= pairs[i - 1].last + 1) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static overlay::ThresholdCell cells[4][256];
  for (size_t i = 0; i < kCells; ++i) cells[i / 256][i % 256] = CellAt(data, size, i);
  WORD indexToRank[256];
  for (int i = 0; i < 256; ++i) {
    const size_t at = kCells * kCellBytes + size_t(i) * 2;
    indexToRank[i] = at + 2 <= size ? WORD(data[at] | (data[at + 1] << 8)) : WORD(i);
  }
  overlay::ThresholdColumns columns{};
  int row = -1, column = -1;
  const WORD read = overlay::CheckThresholdCells(cells, &columns, &row, &column);
  if (read) {
    if (read != 22839 && read != 22838) __builtin_trap();
    if (row < 0 || row > 255 || column < 0 || column > 3) __builtin_trap();
    if ((read == 22838) != (column == 3)) __builtin_trap();
    return 0;
  }
  for (int r = 0; r < 256; ++r)
    if (columns.state[r] > 1) __builtin_trap();
  ThresholdPair pairs[128];
  // A grey image: the State column by value.
  BYTE member[256];
  for (int r = 0; r < 256; ++r) member[r] = BYTE(columns.state[r]);
  CheckPairs(pairs, overlay::MembershipToPairs(member, pairs));
  // A colour image: by the ranks of the stored colours.
  if (overlay::MembershipByRank(columns, indexToRank, member))
    CheckPairs(pairs, overlay::MembershipToPairs(member, pairs));
  (void)overlay::ThresholdColumnsAreMono(columns);
  return 0;
}
