// The version export of the older build.
#include <gtest/gtest.h>

#include <cstring>

#include "pixor_fixture.h"

namespace {

using VersionTest = PixorTest;

TEST_F(VersionTest, VersionWordComesOnlyWithADestination) {
  // The 99 is a marker: only a write by the call can turn it into the 0 expected below.
  WORD length = 99;
  EXPECT_EQ(IDENTIFYDLLVERSION(nullptr, &length), 0u);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(IDENTIFYDLLVERSION(nullptr, nullptr), 0u);
  char text[256];
  // With no zero byte in the buffer beforehand, the string comparison passes only if the call
  // writes its own terminator.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(IDENTIFYDLLVERSION(text, &length), 0x00010000u);
  EXPECT_STREQ(text, "DLL version 1.00  (American)");
  // The length leaves out the terminating zero: 28 for this text.
  EXPECT_EQ(length, std::strlen(text));
}

TEST_F(VersionTest, ExportsAreFoundByName) {
  HINSTANCE h = GetModuleHandle("PIXOR");
  ASSERT_TRUE(h);
  EXPECT_TRUE(GetProcAddress(h, "IDENTIFYDLLVERSION"));
  EXPECT_TRUE(GetProcAddress(h, "NEWDIB"));
  EXPECT_TRUE(GetProcAddress(h, "PSTRDIBERRORMSG"));
  // MAKEINTRESOURCE passes the number as an ordinal, so renumbering the exports fails here even
  // when the names still resolve.
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(2)), GetProcAddress(h, "IDENTIFYDLLVERSION"));
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(13)), GetProcAddress(h, "NEWDIB"));
  // The exit routine sits at ordinal 1 and answers 1.
  auto wep = reinterpret_cast<int (*)(int)>(GetProcAddress(h, MAKEINTRESOURCE(1)));
  // Stops the test before the call through this pointer below.
  ASSERT_TRUE(wep);
  EXPECT_EQ(wep, reinterpret_cast<int (*)(int)>(GetProcAddress(h, "WEP")));
  EXPECT_EQ(wep(WEP_FREE_DLL), 1);
}

}  // namespace
