// A started worksheet library, worksheets to fill, memory streams and
// hand-assembled KWB bytes for the KWB library's tests.
#ifndef KWB_TESTS_FIXTURE_H
#define KWB_TESTS_FIXTURE_H

#include <kwb.h>
#include <qz_real.h>
#include <tabrin.h>
#include <w16/testing.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <cell_values.h>

using Bytes = std::vector<uint8_t>;

// Little-endian bytes put together by hand from the format's tables.
struct Builder {
  Bytes b;
  Builder& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Builder& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  Builder& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  Builder& raw(const void* p, size_t n) {
    const uint8_t* q = static_cast<const uint8_t*>(p);
    b.insert(b.end(), q, q + n);
    return *this;
  }
  Builder& text(const std::string& s, size_t size) {
    std::string t = s;
    t.resize(size, '\0');
    return raw(t.data(), size);
  }
  Builder& tag(uint16_t id, uint8_t type, uint8_t flags, uint32_t length) {
    return u16(id).u8(type).u8(flags).u32(length);
  }
  // The header with an empty directory.
  Builder& header() {
    tag(0x8888, 0, 0x0C, 0).b.resize(b.size() - 4);
    raw("KWB", 4);
    tag(0x8002, 5, 0x0C, 0x002F0001).tag(0x8003, 5, 0x0C, 0x002F0001).tag(0x8001, 127, 0x08, 240);
    b.resize(b.size() + 240, 0);
    return *this;
  }
  size_t size() const { return b.size(); }
};

// A window that, once the progress box of that caption is up, presses its
// Cancel from the box's message pump.
HWND CancelHelper(const char* caption);

class KwbTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  HDW NewSheet();
  void Put(HDW hdw, WORD column, WORD row, const DWCell& cell);
  std::vector<DWCell> ColumnCells(HDW hdw, WORD column);
  // The columns 0 .. columns - 1 of both hold the same cells, byte for byte.
  void ExpectSameColumns(HDW a, HDW b, WORD columns);
  // Writes the worksheet into a memory stream; its bytes.
  Bytes WriteToMemory(HDW hdw, DWORD flags = KWBF_WRITEDW, WORD* result = nullptr);
  // The bytes of a written memory stream; its block is freed.
  static Bytes TakeMemory(WORD FAR* desc);
  // Reads bytes through a memory stream with the request.
  WORD ReadFromMemory(const Bytes& bytes, KWBRequest& request);
  // The whole worksheet of the bytes read into a fresh worksheet; its
  // handle (the read must succeed).
  HDW ReadBack(const Bytes& bytes);
  // A host file on C: and its DOS name.
  std::string HostPath(const std::string& name) { return cDrive() + "/" + name; }

  std::vector<HDW> sheets_;
  HINSTANCE tabrin_{};
};

#endif  // KWB_TESTS_FIXTURE_H
