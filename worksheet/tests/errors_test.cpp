/*
 * Checks how error codes turn into texts and how the last error is remembered. The text tests go
 * mainly through ErrorText, which hands back the buffer and, on request, the call's result, so
 * that a text and its reported length can be compared. The last-error tests provoke a failure on a
 * real worksheet and then read the code back. The second argument of that read decides whether the
 * code stays for the next reader or is reset to 0.
 */
#include "worksheet_fixture.h"

#include <vorta.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ErrorText(WORD code, WORD size = 256, DWORD* result = nullptr) {
  // The filler shows whether a code without a text really writes an empty string: an untouched
  // buffer would come back as "junk".
  char buffer[256] = "junk";
  DWORD r = DATAWSERRORSTRING(code, buffer, size);
  if (result) *result = r;
  return buffer;
}

class Errors : public w16::testing::KernelTest {
 protected:
};

TEST_F(Errors, EveryTabrinCodeHasItsText) {
  struct Case {
    WORD code;
    const char* text;
  } cases[] = {
      {36097, "No temporary worksheet found (obsolete)"},
      {36098, "Too many temporary worksheets (obsolete)"},
      {36099, "Internal error locking memory"},
      {36100, "Insufficient memory to complete operation"},
      {36101, "An invalid handle was specified"},
      {36102, "General Internal Error"},
      {36103, "Window is missing"},
      {36104, "An invalid window handle was specified"},
      {36105, "An invalid row number was specified"},
      {36106, "An invalid column number was specified"},
      {36107, "The feature is not implemented in this version"},
      {36108, "Zero columns"},
      {36109, "An invalid argument was specified"},
      {36110, "Internal Error: use counts don't agree"},
      {36111, "One of the arguments provided was of the incorrect type"},
      {36113, ""},
  };
  for (const Case& c : cases) {
    DWORD result = 0;
    EXPECT_EQ(ErrorText(c.code, 256, &result), c.text) << c.code;
    EXPECT_EQ(LOWORD(result), std::string(c.text).size()) << c.code;
  }
}

TEST_F(Errors, TextsAreCutToTheBufferAndTerminated) {
  DWORD result = 0;
  // Ten bytes hold nine characters and the terminator, and the result counts the nine.
  EXPECT_EQ(ErrorText(36105, 10, &result), "An invali");
  EXPECT_EQ(result, 9u);
  char buffer[4] = "abc";
  EXPECT_EQ(DATAWSERRORSTRING(36105, buffer, 0), 0u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(DATAWSERRORSTRING(36105, nullptr, 10), 0u);
}

TEST_F(Errors, RangesPickTheirSource) {
  EXPECT_EQ(ErrorText(0x0D20), "Information message");
  EXPECT_EQ(ErrorText(0x1234), "");
  EXPECT_EQ(DATAWSERRORSTRING(0x1234, nullptr, 0), 0u);
  // Store codes come from the store's own texts.
  char expected[128];
  WORD n = VORTAERRORTEXT(VORTA_ERR_FULL, expected, sizeof expected);
  DWORD result = 0;
  EXPECT_EQ(ErrorText(VORTA_ERR_FULL, 256, &result), expected);
  EXPECT_EQ(result, n);
  EXPECT_EQ(ErrorText(VORTA_INFO_EXISTING), "An existing matrix was opened");
}

class LastError : public WorksheetTest {};

TEST_F(LastError, AFailedOpenIsReadOnceUnlessKept) {
  HDW a = Open("sheet", 1, 0, 8);
  ASSERT_NE(a, 0);
  EXPECT_EQ(Open("sheet", 2, 0, 4), 0);  // other reserved rows: refused
  EXPECT_EQ(DATAWSGETLASTERROR(HWND(), 1), DWERR_JOINREFUSED);
  EXPECT_EQ(DATAWSGETLASTERROR(HWND(), 1), DWERR_JOINREFUSED);
  // The two reads before this one kept the code. This one returns it too but clears it, so the
  // next finds 0.
  EXPECT_EQ(DATAWSGETLASTERROR(HWND(), 0), DWERR_JOINREFUSED);
  EXPECT_EQ(DATAWSGETLASTERROR(HWND(), 0), 0);
}

TEST_F(LastError, ABadColumnSizeSetsIt) {
  HDW a = Open("sheet");
  // Columns count from 0, so the limit itself is the first bad number. The error code comes back
  // in place of a length.
  EXPECT_EQ(DWGETCOLUMNSIZE(a, VORTA_COLUMN_LIMIT), DWERR_BADCOLUMN);
  EXPECT_EQ(DATAWSGETLASTERROR(HWND(), 0), DWERR_BADCOLUMN);
}

}  // namespace
