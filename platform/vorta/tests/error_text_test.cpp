// Texts of the store's codes.
#include <vorta.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(VortaErrorText, EveryCodeHasItsText) {
  struct Case {
    WORD code;
    const char* text;
  };
  const Case cases[] = {
      {2562, "Other openings of the matrix remain"},
      {2570, "An existing matrix was opened"},
      {35330, "Invalid argument"},
      {35331, "Column out of range"},
      {35332, "Column holds no cells"},
      {35333, "Row out of range"},
      {35334, "Element size not supported"},
      {35335, "Matrix store is full"},
      {35339, "Matrix is locked; cannot close"},
      {35340, "Matrix name already in use"},
      {35344, "Matrix store not started"},
      {35353, "Invalid matrix handle"},
      {35355, "Matrix is locked by another owner"},
      {35356, "Matrix is locked; change refused"},
      {35358, "Matrix is not locked"},
  };
  for (const Case& c : cases) {
    char buffer[256];
    // The fill leaves no zero byte in the buffer, so the comparison passes only if the call wrote
    // the terminator itself.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(VORTAERRORTEXT(c.code, buffer, sizeof buffer), std::strlen(c.text)) << c.code;
    EXPECT_STREQ(buffer, c.text) << c.code;
  }
}

TEST(VortaErrorText, TextsAreCutToTheBufferAndAlwaysTerminated) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // A size of 10 holds nine characters and the terminator. The answer counts the characters
  // written, not the length of the full text.
  EXPECT_EQ(VORTAERRORTEXT(35333, buffer, 10), 9);
  EXPECT_STREQ(buffer, "Row out o");
  EXPECT_EQ(buffer[10], '#') << "nothing past the size";
  EXPECT_EQ(VORTAERRORTEXT(35333, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(VortaErrorText, UnknownCodesGiveTheEmptyTextAndNullBuffersNothing) {
  char buffer[8] = "xxxxxxx";
  // Several of these sit right beside known codes: 0x0A01 is 2561, just below 2562, and 0x8A08 is
  // 35336, just above 35335. They must not pick up a neighbour's text.
  for (WORD code : {0, 1, 0x0A00, 0x0A01, 0x8A00, 0x8A01, 0x8A08, 0x8D05, 0xFFFF}) {
    buffer[0] = 'x';
    EXPECT_EQ(VORTAERRORTEXT(code, buffer, sizeof buffer), 0) << code;
    EXPECT_STREQ(buffer, "") << code;
  }
  EXPECT_EQ(VORTAERRORTEXT(35330, nullptr, 100), 0);
  buffer[0] = 'x';
  // With size 0 there is no room even for a terminator, so the first byte must keep its x.
  EXPECT_EQ(VORTAERRORTEXT(35330, buffer, 0), 0);
  EXPECT_EQ(buffer[0], 'x');
}

}  // namespace
