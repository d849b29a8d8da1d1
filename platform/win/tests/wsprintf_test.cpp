/*
 * Checks the text and the returned length of the Windows formatter. The table test goes through
 * Format, which calls wvsprintf and compares the length on each call; the other two call wsprintf
 * directly because they inspect the buffer themselves. Together they cover 16-bit and 32-bit
 * values, padding, unknown conversions, the length limit and a null format.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Format(const char* format, ...) {
  // Holds the longest possible result: 1023 characters and the terminating zero.
  char buf[1024];
  va_list args;
  va_start(args, format);
  int n = wvsprintf(buf, format, args);
  va_end(args);
  // A wrong length is reported without stopping, so the text is still returned and compared.
  EXPECT_EQ(n, static_cast<int>(std::string(buf).size())) << format;
  return buf;
}

struct Case {
  const char* what;
  // Owns its text, since Format returns a temporary; the other two fields point at literals.
  std::string actual;
  const char* expected;
};

TEST(Wsprintf, FormatsLikeTheTarget) {
  // A typed variable, so that a char pointer is what passes through the variable arguments to %s.
  const char* null_text = nullptr;
  // Each Format call runs while the table is built. Worked example: 0x12345 is 74565, and keeping
  // the low 16 bits leaves 0x2345, which is 9029. For -42 in %05d the sign takes one of the five
  // places, giving -0042.
  const std::vector<Case> cases = {
      // Values without `l` are 16 bits.
      {"%u of -1", Format("%u", -1), "65535"},
      {"%d of 65535", Format("%d", 65535), "-1"},
      {"%d of 32768", Format("%d", 32768), "-32768"},
      {"%d of 0x12345", Format("%d", 0x12345), "9029"},
      {"%x of -1", Format("%x", -1), "ffff"},
      {"%X", Format("%X", 0xBEEF), "BEEF"},
      {"%i", Format("%i", -42), "-42"},
      // `l` makes them 32 bits.
      {"%ld", Format("%ld", -100000), "-100000"},
      {"%lu of -1", Format("%lu", -1), "4294967295"},
      {"%lx", Format("%lx", 0xDEADBEEFu), "deadbeef"},
      {"%lX", Format("%lX", 0xDEADBEEFu), "DEADBEEF"},
      {"%08lx", Format("%08lx", 0x1234u), "00001234"},
      // Width, flags and precision.
      {"%04x", Format("%04x", 0x8D04), "8d04"},
      {"%04x short", Format("%04x", 0xA), "000a"},
      {"%5d", Format("%5d", 42), "   42"},
      {"%-5d|", Format("%-5d|", 42), "42   |"},
      {"%05d negative", Format("%05d", -42), "-0042"},
      {"%-05d: minus wins", Format("%-05d|", 7), "7    |"},
      {"%02u", Format("%02u", 5), "05"},
      {"%-2.2u", Format("%-2.2u", 7), "07"},
      {"%-4.4d", Format("Version %d.%-4.4d%s", 1, 0, ""), "Version 1.0000"},
      {"%3.3ld", Format("%3.3ld", 5), "005"},
      {"%#x", Format("%#x", 255), "0xff"},
      {"%#X", Format("%#X", 255), "0XFF"},
      // Characters and texts.
      {"%c", Format("%c%c", 'o', 'k'), "ok"},
      {"%3c", Format("%3c", 'x'), "  x"},
      {"%s", Format("<%s>", "text"), "<text>"},
      {"%s NULL", Format("%s", null_text), "(null)"},
      {"%.2s", Format("%.2s", "abcdef"), "ab"},
      {"%6s", Format("%6s", "ab"), "    ab"},
      {"%-6s|", Format("%-6s|", "ab"), "ab    |"},
      {"%s accented", Format("%s", "\xE9t\xE9"), "\xE9t\xE9"},
      // Escapes, unknown conversions and the end of the format.
      {"%%", Format("%d%% Free", 40), "40% Free"},
      {"%f takes no argument", Format("%f %d", 3), "f 3"},
      {"trailing %", Format("abc%"), "abc"},
      {"no conversions", Format("plain"), "plain"},
      {"mixed", Format("%s(%lu)", "file.c", 1234567u), "file.c(1234567)"},
      {"version", Format("DLL version %u.%02u%c (%s)", 0, 948, 'a', "English"),
       "DLL version 0.948a (English)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(Wsprintf, StopsAt1023Characters) {
  std::string long_text(2000, 'x');
  char buf[1100];
  // The filler makes stray writes visible: text fills 0 to 1022, the zero sits at 1023, and 1024
  // must still hold '#'.
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(wsprintf(buf, "%s%s", long_text.c_str(), "tail"), 1023);
  // The 2000 x's use up the limit within the first %s, so nothing of "tail" appears.
  EXPECT_EQ(std::string(buf), std::string(1023, 'x'));
  EXPECT_EQ(buf[1024], '#');  // nothing written past the terminating zero

  // Literal text and padding are bounded the same way.
  EXPECT_EQ(wsprintf(buf, "%-9999d|", 1), 1023);
  EXPECT_EQ(std::strlen(buf), 1023u);
  EXPECT_EQ(buf[0], '1');
  // A space here shows that the padding overwrote the x's of the first call and was cut before the
  // bar, which would come after 9999 columns.
  EXPECT_EQ(buf[1022], ' ');
}

TEST(Wsprintf, NullFormatGivesEmptyText) {
  // Filled beforehand, so a call that returned 0 without writing the terminator would fail the
  // text check.
  char buf[16] = "junk";
  EXPECT_EQ(wsprintf(buf, nullptr), 0);
  EXPECT_STREQ(buf, "");
}

}  // namespace
