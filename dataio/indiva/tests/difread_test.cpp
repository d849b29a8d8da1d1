// The DIF reader on its own: headers, values, portions, and the inputs a
// fixed line buffer or 16-bit indexes would get wrong.
#include "difread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One recorded call of the put callback. The defaulted comparison lets whole lists of puts be
// checked with EXPECT_EQ.
struct Put {
  std::uint32_t column, row;
  bool isString;
  std::string text;
  bool operator==(const Put&) const = default;
};

// data keeps kOk when the header fails, because ReadData is then not run; header has to be checked
// first.
struct Outcome {
  dif::Result header, data = dif::Result::kOk;
  dif::Header size;
  std::vector<Put> puts;
};

// Reads through a small buffer so line ends fall across refills.
Outcome Read(const std::string& file, dif::Portion portion = {}, std::size_t buffer = 5) {
  std::size_t at = 0;
  dif::LineReader in(
      [&](char* b, long n) -> long {
        // At the end of the file this gives 0, which the LineReader takes as the end of input.
        std::size_t k = std::min(file.size() - at, std::size_t(n));
        std::memcpy(b, file.data() + at, k);
        at += k;
        return long(k);
      },
      buffer);
  Outcome run;
  run.header = dif::ReadHeader(in, run.size);
  if (run.header != dif::Result::kOk) return run;
  dif::Sink sink;
  sink.put = [&](std::uint32_t c, std::uint32_t r, bool s, const std::string& t) {
    // Accepts every value, so a kReadError in these runs comes from the input and not from a
    // refused put.
    run.puts.push_back({c, r, s, t});
    return true;
  };
  run.data = dif::ReadData(in, portion, sink);
  return run;
}

// Declares 3 columns and 100 rows, while the bodies added to it hold other numbers: ReadData does
// not compare the data with the header.
const std::string kHeader =
    "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,3\r\n\"\"\r\nTUPLES\r\n0,100\r\n\"\"\r\n"
    "DATA\r\n0,0\r\n\"\"\r\n";

// Topics are in small letters to exercise the case folding. Each cell holds 10 * row + column, so
// 21 can only come from row 2, column 1.
std::string Table3x3() {
  std::string s = "table\n0,1\n\"t\"\nvectors\n0,3\n\"\"\ntuples\n0,3\n\"\"\ndata\n0,0\n\"\"\n";
  for (int r = 0; r < 3; ++r) {
    s += "-1,0\nBOT\n";
    for (int c = 0; c < 3; ++c) s += "0," + std::to_string(10 * r + c) + "\nV\n";
  }
  return s + "-1,0\nEOD\n";
}

TEST(DifReader, TheHeaderGivesTheTableSizeWhateverTheLineEnds) {
  for (const char* end : {"\r\n", "\n", "\r", "\n\r"}) {
    std::string file = kHeader + "-1,0\r\nEOD\r\n";
    std::string converted;
    for (std::size_t i = 0; i < file.size(); ++i) {
      // Swaps each CR LF for the ending under test; the extra step passes over the LF.
      if (file.compare(i, 2, "\r\n") == 0) {
        converted += end;
        ++i;
      } else {
        converted += file[i];
      }
    }
    Outcome run = Read(converted);
    EXPECT_EQ(run.header, dif::Result::kOk) << end;
    EXPECT_EQ(run.size.rows, 100u);
    EXPECT_EQ(run.size.columns, 3u);
    EXPECT_EQ(run.data, dif::Result::kOk);
  }
}

// Covers a wrong first topic, a count without a comma, a zero count, and files that stop too soon.
// The cut after "0,3" shows that an item needs its third line as well.
TEST(DifReader, BadHeadersAreToldApart) {
  struct Case {
    std::string file;
    dif::Result result;
  };
  const Case cases[] = {
      {"VECTORS\n0,3\n\"\"\nTABLE\n0,1\n\"\"\nDATA\n0,0\n\"\"\n", dif::Result::kNotDif},
      {"TABLE\n0,1\n\"\"\nVECTORS\n3\n\"\"\nDATA\n0,0\n\"\"\n", dif::Result::kNotDif},
      {"TABLE\n0,1\n\"\"\nTUPLES\n0,0\n\"\"\nDATA\n0,0\n\"\"\n", dif::Result::kNotDif},
      {"TABLE\n0,1\n\"\"\nVECTORS\n0,3\n", dif::Result::kEarlyEnd},
      {"", dif::Result::kEarlyEnd},
      {"\x01\x02\x00\xff binary", dif::Result::kNotDif},
      // A topic line past the bound is a read error, not an overflow.
      {"TABLE\n0,1\n\"\"\n" + std::string(5000, 'V') + "\n0,3\n\"\"\n", dif::Result::kReadError},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.file).header, c.result) << c.file.substr(0, 40);
}

// 100000 would not fit in 16 bits. With no VECTORS item the column count keeps its default,
// kUnknown.
TEST(DifReader, CountsPastSixteenBitsAreKeptWhole) {
  Outcome run = Read("TABLE\n0,1\n\"\"\nTUPLES\n0,100000\n\"\"\nDATA\n0,0\n\"\"\n-1,0\nEOD\n");
  EXPECT_EQ(run.size.rows, 100000u);
  EXPECT_EQ(run.size.columns, dif::Header::kUnknown);
}

TEST(DifReader, ValuesBecomeNumbersAndStrings) {
  // The type 2 pair takes no column, so "unclosed" follows "--" at column 4. The second line of a
  // number, V or NA, does not affect what is put, and "--" passes through as a number's text.
  Outcome run = Read(kHeader +
                 "-1,0\nBOT\n0,1.5\nV\n1,0\n\"quoted\" rest\n1,0\nplain words\n0,--\nNA\n"
                 "2,0\nskipped\n1,0\n\"unclosed\n-1,0\nEOD\n");
  EXPECT_EQ(run.data, dif::Result::kOk);
  const std::vector<Put> want{{0, 0, false, "1.5"},
                              {1, 0, true, "quoted"},
                              {2, 0, true, "plain words"},
                              {3, 0, false, "--"},
                              {4, 0, true, "unclosed"}};
  EXPECT_EQ(run.puts, want);
}

TEST(DifReader, APortionPutsOnlyItsCellsRelativeToItsCorner) {
  // The portion's fields are first row, last row, first column, last column: rows 1 to 2 of column
  // 1. Cells 11 and 21 are therefore put at column 0, rows 0 and 1.
  Outcome run = Read(Table3x3(), dif::Portion{1, 2, 1, 1});
  EXPECT_EQ(run.data, dif::Result::kOk);
  EXPECT_EQ(run.puts, (std::vector<Put>{{0, 0, false, "11"}, {0, 1, false, "21"}}));
}

TEST(DifReader, BadDataStopsWithTheCellsPutSoFar) {
  struct Case {
    std::string body;
    dif::Result result;
    std::size_t puts;
  };
  // Each count is the number of values put before the stop. In the cut file "0,2" is still given
  // as a line, but its value line is missing, so only the first value counts. The 400 x string
  // loses its closing quote to the 255 limit and is put as 254 characters.
  const Case cases[] = {
      {"0,1\nV\n-1,0\nEOD\n", dif::Result::kReadError, 0},         // a value before BOT
      {"-1,0\nBOT\n0,1\nV\n-1 0\nEOD\n", dif::Result::kNotDif, 1},  // no comma
      {"-1,0\nBOT\n0,1\nV\n0,2\nV\n", dif::Result::kEarlyEnd, 2},   // no EOD
      {"-1,0\nBOT\n0,1\nV\n0,2", dif::Result::kEarlyEnd, 1},        // cut in a value
      // A long string is only cut; a long number or type line is an error.
      {"-1,0\nBOT\n1,0\n\"" + std::string(400, 'x') + "\"\n-1,0\nEOD\n", dif::Result::kOk, 1},
      {"-1,0\nBOT\n0,1\nV\n0," + std::string(400, '1') + "\nV\n-1,0\nEOD\n",
       dif::Result::kReadError, 1},
      {"-1,0\nBOT\n0,1\n" + std::string(400, 'V') + "\n-1,0\nEOD\n", dif::Result::kReadError, 0},
  };
  for (const Case& c : cases) {
    Outcome run = Read(kHeader + c.body);
    EXPECT_EQ(run.data, c.result) << c.body.substr(0, 40);
    EXPECT_EQ(run.puts.size(), c.puts) << c.body.substr(0, 40);
    // The bound holds for strings that were cut as well.
    for (const Put& p : run.puts) EXPECT_LE(p.text.size(), dif::LineReader::kMaxLine);
  }
}

TEST(DifReader, RowsPastSixteenBitsNeverWrapBackIntoThePortion) {
  // 65,537 rows of one number each: a 16-bit row index would come back to
  // row 0 and put over the first cell.
  std::string file = "TABLE\n0,1\n\"\"\nDATA\n0,0\n\"\"\n";
  file.reserve(65537 * 14);
  for (int r = 0; r < 65537; ++r) file += "-1,0\nBOT\n0,7\nV\n";
  file += "-1,0\nEOD\n";
  // The portion is the single cell at row 0, column 0, and the large buffer keeps the number of
  // refills low.
  Outcome run = Read(file, dif::Portion{0, 0, 0, 0}, 65536);
  EXPECT_EQ(run.data, dif::Result::kOk);
  // The last row has index 65536, which is 0 in 16 bits; a wrapped index would make this 2.
  EXPECT_EQ(run.puts.size(), 1u);
}

TEST(DifReader, ACancelEndsTheRead) {
  std::string file = Table3x3();
  std::size_t at = 0;
  // Uses the default buffer size, so the small table arrives in one fill.
  dif::LineReader in([&](char* b, long n) -> long {
    std::size_t k = std::min(file.size() - at, std::size_t(n));
    std::memcpy(b, file.data() + at, k);
    at += k;
    return long(k);
  });
  dif::Header h;
  ASSERT_EQ(dif::ReadHeader(in, h), dif::Result::kOk);
  int puts = 0;
  dif::Sink sink;
  // Counts the call and returns true, as the count is at least 1 by then.
  sink.put = [&](std::uint32_t, std::uint32_t, bool, const std::string&) { return ++puts > 0; };
  sink.progress = [](std::uint32_t) { return true; };
  EXPECT_EQ(dif::ReadData(in, dif::Portion{}, sink), dif::Result::kCancelled);
  // Row 0 is a multiple of 5, so progress is asked right after the first value: that one is put
  // and the second is not reached.
  EXPECT_EQ(puts, 1);
}

}  // namespace
