// What the library's tests share: a fixture that checks every fast slot is
// free at the end, DIB blocks built byte by byte, and the boxes shown.
#ifndef PIXOR_FIXTURE_H
#define PIXOR_FIXTURE_H

#include <pixor.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <cstdint>
#include <string>
#include <vector>

// A 40-byte header and what follows, built field by field.
struct DibSpec {
  DWORD size = 40;
  LONG width = 4;
  LONG height = 2;
  WORD planes = 1;
  WORD bits = 8;
  DWORD compression = 0;
  DWORD sizeImage = 0;
  DWORD clrUsed = 0;
};

std::vector<BYTE> HeaderBytes(const DibSpec& s);
// A movable block holding bytes.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes);
// A whole DIB as s describes it: header, colour table (entry i = (i, i, i, 0)
// unless clrUsed says 0 entries) and zeroed rows, extra bytes more.
HGLOBAL MakeDib(const DibSpec& s, size_t extra = 0);
// The bytes of a block.
std::vector<BYTE> BytesOf(HGLOBAL h);
UINT LockCount(HGLOBAL h);
// A logical palette block of the given entries (r, g, b, flags).
HGLOBAL MakeLogPalette(const std::vector<std::vector<BYTE>>& entries);

class PixorTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The message boxes shown so far, each as "caption: text"; each was
  // answered with OK.
  std::vector<std::string> boxes() const { return boxes_; }
  void clearBoxes() { boxes_.clear(); }
  // Whether every box shown had an icon.
  bool boxesHadIcons() const { return boxesHadIcons_; }
  w16::testing::Harness& harness() { return *harness_; }

 private:
  void AnswerNextBox();

  w16::testing::Harness* harness_ = nullptr;
  std::vector<std::string> boxes_;
  bool boxesHadIcons_ = true;
};

// Opens every image and overlay slot and closes them again: true when all
// were free.
bool AllSlotsFree();

#endif  // PIXOR_FIXTURE_H
