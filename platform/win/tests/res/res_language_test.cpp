/*
 * Checks the names VerLanguageName gives for language ids, how it cuts them to the buffer size,
 * and that a null or zero-sized buffer yields 0.
 */
#include <ver.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(VerLanguageName, NamesTheWindows31LanguagesAndTruncates) {
  struct Case {
    UINT lang;
    UINT size;
    const char* text;
  };
  const Case cases[] = {
      {0x0409, 40, "U.S. English"},     {0x0407, 40, "German"},
      {0x040C, 40, "French"},           {0x0809, 40, "U.K. English"},
      {0x0410, 40, "Italian"},          {0x040A, 40, "Castilian Spanish"},
      {0x0413, 40, "Dutch"},            {0x0419, 40, "Unknown language"},
      {0x10409, 40, "Unknown language"}, {0x0409, 5, "U.S."},
      {0x0409, 1, ""},
  };
  for (const Case& c : cases) {
    char buf[64];
    std::memset(buf, 'X', sizeof buf);
    // With size 5, "U.S. English" keeps four characters and the NUL, and the returned count leaves
    // the NUL out. Sizes must stay below 64 for buf[c.size] to exist.
    UINT n = VerLanguageName(c.lang, buf, c.size);
    EXPECT_STREQ(buf, c.text) << std::hex << c.lang << " " << c.size;
    EXPECT_EQ(n, std::strlen(c.text));
    EXPECT_EQ(buf[c.size], 'X');  // nothing written past the buffer
  }
  char untouched = 'X';
  EXPECT_EQ(VerLanguageName(0x0409, &untouched, 0), 0u);
  EXPECT_EQ(untouched, 'X');
  EXPECT_EQ(VerLanguageName(0x0409, nullptr, 40), 0u);
}

}  // namespace
