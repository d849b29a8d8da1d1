// Packed rows combined eight bytes (64 pixels) at a step; the last byte
// keeps only the width's bits.
#include "plane_rows.h"

#include <cstring>

namespace overlay {

namespace {

uint64_t Load(const BYTE* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

void Store(BYTE* p, uint64_t v) { std::memcpy(p, &v, 8); }

uint64_t Apply(RowOp op, uint64_t a, uint64_t b) {
  switch (op) {
    case RowOp::Copy: return a;
    case RowOp::Not: return ~a;
    case RowOp::And: return a & b;
    case RowOp::Or: return a | b;
    default: return a ^ b;
  }
}

}  // namespace

void CombineRow(RowOp op, const BYTE* a, const BYTE* b, BYTE* out, LONG width) {
  if (width <= 0) return;
  const size_t bytes = size_t((width + 7) / 8);
  const bool two = op == RowOp::And || op == RowOp::Or || op == RowOp::Xor;
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) Store(out + i, Apply(op, Load(a + i), two ? Load(b + i) : 0));
  for (; i < bytes; ++i) out[i] = BYTE(Apply(op, a[i], two ? b[i] : 0));
  if (width % 8) out[bytes - 1] = BYTE(out[bytes - 1] & (0xFF00u >> (width % 8)));
}

}  // namespace overlay
