/*
 * Checks handle types that cast to and from integers and to HANDLE or HGDIOBJ without losing their
 * value, then the order in which a small handle table issues and reissues its values. The two
 * tests share no state.
 */
#include <windows.h>
#include <w16/handle_table.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HandleTypes, ConvertLikeTheirWindowsForms) {
  HWND none = NULL;
  HWND zero = 0;
  EXPECT_FALSE(none);
  EXPECT_TRUE(zero == NULL);
  HWND w = (HWND)0x1234u;
  EXPECT_TRUE(w);
  EXPECT_EQ((WORD)w, 0x1234);
  LPARAM packed = MAKELPARAM((WORD)w, 7);
  EXPECT_EQ((HWND)LOWORD(packed), w);
  HANDLE h = w;  // every kind converts to HANDLE
  EXPECT_EQ((HWND)h, w);
  HPEN pen = (HPEN)0x20u;
  HGDIOBJ obj = pen;  // GDI kinds convert to HGDIOBJ
  EXPECT_EQ((HPEN)obj, pen);
  EXPECT_EQ((LPARAM)pen, 0x20);
}

TEST(HandleTable, IssuesFromLowestAndReusesFreedValuesLast) {
  // Both bounds are included, so 0x10 to 0x13 gives four values and a fifth live entry gets 0.
  w16::HandleTable<std::string> t(0x10, 0x13);
  EXPECT_EQ(t.Add("a"), 0x10);
  EXPECT_EQ(t.Add("b"), 0x11);
  EXPECT_TRUE(t.Remove(0x10));
  EXPECT_EQ(t.Get(0x10), nullptr) << "a freed value is stale";
  EXPECT_FALSE(t.Remove(0x10));
  EXPECT_EQ(t.Add("c"), 0x12) << "fresh values come before freed ones";
  EXPECT_EQ(t.Add("d"), 0x13);
  EXPECT_EQ(t.Add("e"), 0x10) << "then freed values, in the order freed";
  EXPECT_EQ(t.Add("f"), 0) << "full";
  EXPECT_EQ(*t.Get(0x11), "b");
  EXPECT_EQ(t.Get(0xFFFF), nullptr);
  EXPECT_EQ(t.Get(0), nullptr);
  EXPECT_DOUBLE_EQ(t.Fill(), 1.0);
}

}  // namespace
