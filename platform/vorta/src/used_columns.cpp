/*
 * Keeps a set of column numbers as bits in 64-bit words, column c being bit c % 64 of word c / 64.
 * Searches pass over zero words whole. Inserting and removing columns shift all the words as one
 * long number and join the result with the untouched bits below first. Bits from kColumns on stay
 * zero, because Set ignores such columns and both shifting operations end with a trim; Last and
 * NextFrom rely on that.
 */
#include "used_columns.h"

#include <bit>

namespace vorta {

bool UsedColumns::Test(unsigned column) const {
  return column < kColumns && (words_[column / 64] >> (column % 64)) & 1;
}

void UsedColumns::Set(unsigned column, bool used) {
  if (column >= kColumns) return;
  uint64_t bit = uint64_t{1} << (column % 64);
  if (used)
    words_[column / 64] |= bit;
  else
    words_[column / 64] &= ~bit;
}

std::optional<unsigned> UsedColumns::NextFrom(unsigned column) const {
  if (column >= kColumns) return std::nullopt;
  unsigned i = column / 64;
  uint64_t w = words_[i] & (~uint64_t{0} << (column % 64));
  for (;;) {
    if (w) return i * 64 + static_cast<unsigned>(std::countr_zero(w));
    if (++i == kWords) return std::nullopt;
    w = words_[i];
  }
}

std::optional<unsigned> UsedColumns::Last() const {
  for (unsigned i = kWords; i-- > 0;)
    if (words_[i]) return i * 64 + 63 - static_cast<unsigned>(std::countl_zero(words_[i]));
  return std::nullopt;
}

UsedColumns::Words UsedColumns::ShiftedUp(const Words& w, unsigned n) {
  Words out{};
  unsigned q = n / 64, r = n % 64;
  for (unsigned i = kWords; i-- > q;) {
    uint64_t v = w[i - q] << r;
    // When n is a multiple of 64, r is 0 and a shift by 64 would be undefined, hence the test of
    // r. With n = 70, q is 1 and r is 6: word 2 takes word 1 moved up by 6 and the top 6 bits of
    // word 0.
    if (r && i > q) v |= w[i - q - 1] >> (64 - r);
    out[i] = v;
  }
  return out;
}

UsedColumns::Words UsedColumns::ShiftedDown(const Words& w, unsigned n) {
  Words out{};
  unsigned q = n / 64, r = n % 64;
  for (unsigned i = 0; i + q < kWords; ++i) {
    uint64_t v = w[i + q] >> r;
    if (r && i + q + 1 < kWords) v |= w[i + q + 1] << (64 - r);
    out[i] = v;
  }
  return out;
}

UsedColumns::Words UsedColumns::Below(unsigned n) {
  Words out{};
  for (unsigned i = 0; i < kWords && n; ++i) {
    unsigned take = n < 64 ? n : 64;
    out[i] = take == 64 ? ~uint64_t{0} : (uint64_t{1} << take) - 1;
    n -= take;
  }
  return out;
}

void UsedColumns::TrimToLimit() {
  constexpr unsigned kSpare = kWords * 64 - kColumns;
  if constexpr (kSpare != 0) words_[kWords - 1] &= ~uint64_t{0} >> kSpare;
}

void UsedColumns::InsertGap(unsigned first, unsigned count) {
  if (first >= kColumns || count == 0) return;
  // A count this large already clears everything from first on, so the cap changes no result and
  // keeps first + count from wrapping.
  if (count >= kColumns) count = kColumns;
  Words low = Below(first);
  Words gapAndLow = Below(first + count);
  Words moved = ShiftedUp(words_, count);
  for (unsigned i = 0; i < kWords; ++i)
    words_[i] = (words_[i] & low[i]) | (moved[i] & ~gapAndLow[i]);
  TrimToLimit();
}

void UsedColumns::Remove(unsigned first, unsigned count) {
  if (first >= kColumns || count == 0) return;
  if (count >= kColumns) count = kColumns;
  Words low = Below(first);
  Words moved = ShiftedDown(words_, count);
  for (unsigned i = 0; i < kWords; ++i) words_[i] = (words_[i] & low[i]) | (moved[i] & ~low[i]);
  TrimToLimit();
}

}  // namespace vorta
