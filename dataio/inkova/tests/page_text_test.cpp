// Texts with control codes as a table of stored texts and the Sets they
// make, the text format's Sets, and one text on a real Text object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "page_text.h"

namespace {

using namespace inkova;

// One recorded Set: pointer values (texts) as their text.
struct Call {
  // A text is logged with value 0, a number with an empty text, so comparing all three members
  // works for both kinds.
  WORD id;
  DWORD value;
  std::string text;
  bool operator==(const Call&) const = default;
};
void PrintTo(const Call& c, std::ostream* os) { *os << std::hex << c.id << "=" << c.value << c.text; }
// Record has no parameter for a context, so the calls go to this shared list. It must be cleared
// before each run that is compared.
std::vector<Call>& Log() {
  static std::vector<Call> log;
  return log;
}
// These ids carry a pointer to characters. A further id with a text value has to be added here, or
// Record would log its address cut to 32 bits.
bool IsText(WORD id) { return id == 0x500 || id == 0x502 || id == 0x510; }
// Has the signature of GPSETOBJECTATTRIBUTEDIRECT and is passed in its place. The text is copied
// during the call, so the log does not depend on the pointer afterwards. Negative numbers appear
// as 32 bits: -1 is logged as FFFFFFFF.
GPVALUE Record(HGLOBAL, WORD id, GPVALUE value) {
  if (IsText(id)) Log().push_back({id, 0, reinterpret_cast<const char*>(value)});
  else Log().push_back({id, DWORD(value), ""});
  return 0;
}
Call Text(WORD id, const char* t) { return {id, 0, t}; }
Call Value(WORD id, DWORD v) { return {id, v, ""}; }

// fieldSize is the limit given to the reader and must not exceed the bytes held by stored. The log
// is returned as a copy, so the next run cannot change it.
std::vector<Call> SetText(const std::string& stored, size_t fieldSize) {
  Log().clear();
  SetRWGText(Record, HGLOBAL(), reinterpret_cast<const BYTE*>(stored.data()), fieldSize);
  return Log();
}

std::string Dump(const std::vector<Call>& calls) {
  std::string s;
  char line[64];
  for (const Call& c : calls) {
    std::snprintf(line, sizeof line, "%03X=%08X ", c.id, unsigned(c.value));
    s += line + c.text + "\n";
  }
  return s;
}

TEST(RWGText, StoredTextsAndTheirSets) {
  // Code 8 and its 13 bytes count as one position, shown as character 1. With "a" at 0 and the
  // symbol at 1, a following raised "b" is the range 2 to 3.
  const std::string sym = std::string("\x08") + "ABCDEFGHIJKLM";  // one symbol, 14 bytes
  struct Case {
    const char* what;
    std::string stored;  // with its terminator unless cut
    size_t field;        // 0: the stored bytes
    // The plain text comes first, then for each change a 0x506 range and its attribute. The range
    // has its first character in the low word and its end, not included, in the high word:
    // 0x00030002 covers just character 2. 0x7FFF as the end leaves the range open, as font, size
    // and colour changes do. Such a change takes four hexadecimal digits and one more byte that is
    // not shown. Nested runs are set in the order they open.
    std::vector<Call> sets;
  } cases[] = {
      {"the last character raised", std::string("ab\x01" "c\x02", 5) + '\0', 0,
       {Text(0x500, "abc"), Value(0x506, 0x00030002), Value(0x517, 1)}},
      {"colour 0002 in the middle", std::string("ab\x07" "0002xcd") + '\0', 0,
       {Text(0x500, "abcd"), Value(0x506, 0x7FFF0002), Value(0x50F, 0x000099)}},
      {"nested runs end at their own 2",
       std::string("\x01" "a\x01" "b\x02" "c\x02" "d") + '\0', 0,
       {Text(0x500, "abcd"), Value(0x506, 0x00030000), Value(0x517, 1), Value(0x506, 0x00020001),
        Value(0x517, 1)}},
      {"a lowered run without its 2 runs to the end", std::string("a\x03" "bc") + '\0', 0,
       {Text(0x500, "abc"), Value(0x506, 0x00030001), Value(0x517, 0xFFFFFFFF)}},
      {"a symbol is one shown character", "a" + sym + "\x01" "b\x02" + '\0', 0,
       {Text(0x500, "a\x01" "b"), Value(0x506, 0x00030002), Value(0x517, 1)}},
      {"font and size, either letter case",
       std::string("\x05" "0006?x\x06" "4000?y\x05" "000a?z") + '\0', 0,
       {Text(0x500, "xyz"), Value(0x506, 0x7FFF0000), Text(0x510, "Symbol"),
        Value(0x506, 0x7FFF0001), Value(0x511, 10000), Value(0x506, 0x7FFF0002),
        Text(0x510, "Arial")}},
      {"upper and lower case digits alike",
       std::string("\x07" "000A?x\x07" "000a?y") + '\0', 0,
       {Text(0x500, "xy"), Value(0x506, 0x7FFF0000), Value(0x50F, 0x6666FF),
        Value(0x506, 0x7FFF0001), Value(0x50F, 0x6666FF)}},
      {"a digit that is none reads as 0", std::string("\x07" "0z02?x") + '\0', 0,
       {Text(0x500, "x"), Value(0x506, 0x7FFF0000), Value(0x50F, 0x000099)}},
      {"a colour index outside the table is black", std::string("\x07" "0014?x") + '\0', 0,
       {Text(0x500, "x"), Value(0x506, 0x7FFF0000), Value(0x50F, 0)}},
      {"2 and 4 are not shown", std::string("a\x04" "b\x02" "c") + '\0', 0,
       {Text(0x500, "abc")}},
      {"a change cut by the terminator ends the text", std::string("ab\x07" "00") + '\0' + "12?",
       0, {Text(0x500, "ab")}},
      {"a symbol cut by the terminator ends the text", "a" + sym.substr(0, 5) + '\0' + "xx", 0,
       {Text(0x500, "a")}},
      {"no terminator: the field ends the text", "abcdef", 3, {Text(0x500, "abc")}},
      {"a change cut by the field's end", std::string("ab\x06" "0400?"), 5,
       {Text(0x500, "ab")}},
      {"a run opened by the field's last byte", std::string("ab\x01"), 3,
       {Text(0x500, "ab"), Value(0x506, 0x00020002), Value(0x517, 1)}},
  };
  for (const Case& c : cases) {
    // Field 0 passes the whole stored string, including its terminator and whatever follows it, so
    // the reader itself has to stop at the terminator.
    std::vector<Call> got = SetText(c.stored, c.field ? c.field : c.stored.size());
    EXPECT_EQ(got, c.sets) << c.what << "\n" << Dump(got) << "expected\n" << Dump(c.sets);
  }
}

TEST(RWGText, FormatOfTheWholeText) {
  struct Case {
    WORD font;
    // A size of 16384 gives 10000, so 328 gives 328 * 10000 / 16384, or 200 in whole units.
    // Rotation is set in tenths: -45 becomes -450, and 32000 would be 320000 and is held at 32767.
    short size, rotation;
    WORD colour;
    std::vector<Call> sets;
  } cases[] = {
      {0, 16384, 90, 2,
       {Text(0x502, "Arial"), Value(0x503, 10000), Value(0x504, 900), Value(SOA_COLOR, 0x000099),
        Value(0x506, 0x7FFF0000)}},
      {5, 328, -45, 99,  // bold italic, a colour outside the table
       {Text(0x502, "Times New Roman"), Value(0x503, 200), Value(0x504, DWORD(-450)),
        Value(SOA_COLOR, 0), Value(0x506, 0x7FFF0000), Value(0x50D, 1), Value(0x50E, 1)}},
      {4, 0, 32000, 0,  // italic; a rotation whose tenths pass 16 bits is held
       {Text(0x502, "Times New Roman"), Value(0x503, 0), Value(0x504, 32767),
        Value(SOA_COLOR, 0xFFFFFF), Value(0x506, 0x7FFF0000), Value(0x50E, 1)}},
  };
  // The vectors are compared in order, so the open range 0x7FFF0000 must come before the bold
  // (0x50D) and italic (0x50E) Sets.
  for (const Case& c : cases) {
    Log().clear();
    SetRWGTextFormat(Record, HGLOBAL(), c.font, c.size, c.colour, c.rotation);
    EXPECT_EQ(Log(), c.sets) << c.font << "\n" << Dump(Log());
  }
}

// On a real Text the run becomes raised rich text around its character only.
TEST(RWGText, ARaisedRunOnARealText) {
  HGLOBAL page = GPCREATEPAGE(HWND(), "Page");
  ASSERT_TRUE(page);
  HGLOBAL text = GPCREATEOBJECT(page, GPOT_TEXT);
  ASSERT_TRUE(text);
  // The literal is split because "\x01c" would be read as a single hexadecimal escape.
  const char stored[] = "ab\x01" "c\x02";
  SetRWGText(GPSETOBJECTATTRIBUTEDIRECT, text, reinterpret_cast<const BYTE*>(stored),
             sizeof stored);
  char plain[512] = {}, doc[512] = {};
  GPGETOBJECTATTRIBUTEDIRECT(text, 0x500, plain);
  GPGETOBJECTATTRIBUTEDIRECT(text, 0x50B, doc);
  EXPECT_STREQ(plain, "abc");
  std::string d = doc;
  // The raising code must stand after "ab" and before "c" in the rich text; the search for "c"
  // starts at the code, since earlier markup may contain that letter.
  size_t up = d.find("\\up");
  EXPECT_NE(up, std::string::npos) << d;
  EXPECT_LT(d.find("ab"), up) << d;
  EXPECT_GT(d.find('c', up), up) << d;
  EXPECT_EQ(GPDELETEOBJECTDIRECT(text), 0);
  EXPECT_EQ(GPDELETEOBJECTDIRECT(page), 0);
}

}  // namespace
