// The ASCII engine on text in memory: which lines are sampled, the
// histogram turned into a column model, the verdict, and the delimited and
// fixed loads with their portions and line ends.
#include <intexa_engine.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace intexa;

struct Put {
  DWORD row, column;
  std::string text;
  bool operator==(const Put&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Put& p) {
  return os << "(" << p.row << "," << p.column << ",\"" << p.text << "\")";
}

WORD Collect(void* context, DWORD row, DWORD column, const char* text) {
  static_cast<std::vector<Put>*>(context)->push_back({row, column, text});
  return 0;
}

std::vector<Put> Delimited(const std::string& text, const std::string& delimiters,
                           Portion portion = {}) {
  MemorySource in(text.data(), text.size());
  std::vector<Put> puts;
  EXPECT_EQ(LoadDelimited(in, delimiters, portion, &Collect, &puts, nullptr, nullptr), 0);
  return puts;
}

std::vector<Put> Fixed(const std::string& text, const std::string& model, Portion portion = {}) {
  MemorySource in(text.data(), text.size());
  std::vector<Put> puts;
  EXPECT_EQ(LoadFixed(in, model, portion, &Collect, &puts, nullptr, nullptr), 0);
  return puts;
}

Analysis Analyze(const std::string& text, DWORD first = 1, DWORD last = 0) {
  MemorySource in(text.data(), text.size());
  Analysis a;
  EXPECT_EQ(AnalyzeASCIIFile(in, first, last, &a, nullptr, nullptr), 0);
  return a;
}

TEST(IntexaAnalysisTest, SamplesTheFirstFiftyLinesThenOneInEleven) {
  // Each line is as long as its number, so the widest sampled line tells
  // which lines were sampled.
  auto file = [](int lines, int marked, int markedLength) {
    std::string text;
    for (int i = 1; i <= lines; ++i)
      text += std::string(i == marked ? markedLength : 5, 'x') + "\r\n";
    return text;
  };
  struct Case {
    int lines, marked, first;
    DWORD sampled, widest;
  };
  const Case cases[] = {
      {300, 50, 1, 73, 200},   // the 50th is sampled
      {300, 51, 1, 73, 200},   // then the 51st
      {300, 52, 1, 73, 5},     // not the 52nd
      {300, 62, 1, 73, 200},   // the 62nd again
      {300, 73, 1, 73, 200},
      {300, 74, 1, 73, 5},
      {5000, 1, 1, 255, 200},  // at most 255 lines
      {300, 10, 10, 72, 200},  // from the first requested row: it is line 1
  };
  for (const Case& c : cases) {
    Analysis a = Analyze(file(c.lines, c.marked, 200), DWORD(c.first));
    EXPECT_EQ(a.sampled, c.sampled) << c.marked;
    EXPECT_EQ(a.widest, c.widest) << c.marked;
  }
  Analysis cut = Analyze(file(300, 60, 200), 1, 55);
  EXPECT_EQ(cut.sampled, 51u);
  EXPECT_EQ(cut.widest, 5u);
}

TEST(IntexaAnalysisTest, CountsColumnsDelimitersAndTheProposedOne) {
  Analysis a = Analyze("1,2;3\t4\r\n5 6\t\"7\"\r\n");
  EXPECT_EQ(a.commas, 1u);
  EXPECT_EQ(a.spaces, 1u);
  EXPECT_EQ(a.others, 4u);  // two tabs and two quotes
  EXPECT_EQ(a.delimiter, '\t');  // tab and quote tie at two: the first seen
  EXPECT_EQ(a.width, 7 + 7);
  EXPECT_EQ(a.histogram[0], 2);
  EXPECT_EQ(a.histogram[3], 1);  // ';' counts as a column, it is no candidate
}

TEST(IntexaAnalysisTest, HistogramsBecomeColumnModels) {
  struct Case {
    const char* name;
    std::vector<BYTE> histogram;
    std::string model;
  };
  const Case cases[] = {
      {"two fields share the gap", {3, 3, 0, 0, 3, 3}, "[-][-]"},
      {"one-column fields", {5, 0, 5}, "|[]"},
      {"an odd gap goes to the later field", {4, 0, 0, 0, 4}, "[][-]"},
      {"the first and the last extended", {0, 0, 4, 4, 0, 0}, "[----]"},
      {"a valley after a level: split before it", {16, 16, 1, 16, 16}, "[][-]"},
      {"a valley after a fall: split at the rise", {16, 16, 2, 1, 16}, "[--]|"},
      {"a shallow valley keeps one field", {16, 16, 4, 16, 16}, "[---]"},
      {"the last column closes the field", {1, 1, 1}, "[-]"},
  };
  for (const Case& c : cases) {
    Analysis a;
    std::copy(c.histogram.begin(), c.histogram.end(), a.histogram);
    a.width = WORD(c.histogram.size());
    EXPECT_EQ(AnalyzeBuffer(&a), 0) << c.name;
    EXPECT_EQ(a.model, c.model) << c.name;
  }
  Analysis none;
  none.width = 20;
  EXPECT_EQ(AnalyzeBuffer(&none), kNoFields);
}

TEST(IntexaAnalysisTest, TheVerdictFollowsTheCounts) {
  struct Case {
    DWORD fields, width, lines, commas, spaces, others;
    Verdict verdict;
  };
  const Case cases[] = {
      {3, 20, 10, 20, 0, 0, Verdict::Comma},         // K = 2 x L
      {3, 20, 10, 19, 0, 0, Verdict::Fixed},         // one comma short, narrow fields
      {3, 20, 10, 0, 0, 20, Verdict::Delimiter},
      {2, 200, 10, 0, 50, 0, Verdict::WhiteSpaced},  // wide: not fixed
      {2, 200, 10, 0, 0, 0, Verdict::Undecided},
      {2, 200, 10, 5, 5, 0, Verdict::Undecided},     // spaces not above commas
      {4, 40, 10, 0, 100, 0, Verdict::Fixed},        // (40 - 10) / 4 < 25
  };
  for (const Case& c : cases) {
    Verdict v = Verdict::Undecided;
    EXPECT_EQ(ASCIIVerdict(c.fields, c.width, c.lines, c.commas, c.spaces, c.others, &v), 0);
    EXPECT_EQ(v, c.verdict) << c.fields << " " << c.width << " " << c.commas;
  }
  Verdict v;
  EXPECT_EQ(ASCIIVerdict(0, 20, 10, 0, 0, 0, &v), kBadParameters);
  EXPECT_EQ(ASCIIVerdict(1, 1, 10, 0, 0, 0, &v), kBadParameters);
  EXPECT_EQ(ASCIIVerdict(1, 20, 0, 0, 0, 0, &v), kBadParameters);
}

TEST(IntexaAnalysisTest, BinaryOrEmptyInputFailsTheAnalysis) {
  std::string binary;
  for (int i = 0; i < 600; ++i) binary += char(0x80 + i % 64);
  for (const std::string& text : {binary, std::string()}) {
    MemorySource in(text.data(), text.size());
    Analysis a;
    EXPECT_EQ(AnalyzeASCIIFile(in, 1, 0, &a, nullptr, nullptr), kAnalysisFailed);
  }
}

TEST(IntexaLoadTest, DelimitedFieldsTakeTheirColumns) {
  using P = std::vector<Put>;
  EXPECT_EQ(Delimited("1  2\r\n", " "), (P{{0, 0, "1"}, {0, 1, "2"}}));
  EXPECT_EQ(Delimited("1,,2\r\n", ","), (P{{0, 0, "1"}, {0, 2, "2"}}));
  EXPECT_EQ(Delimited("  a,  b\n", ","), (P{{0, 0, "a"}, {0, 1, "b"}}));
  EXPECT_EQ(Delimited("a;b,c\n", ",;"), (P{{0, 0, "a"}, {0, 1, "b"}, {0, 2, "c"}}));
  EXPECT_EQ(Delimited("x\0y\n", " "), (P{{0, 0, "x"}}));
  EXPECT_EQ(Delimited(std::string("x\0y\n", 4), " "), (P{{0, 0, "x"}, {0, 1, "y"}}));
  EXPECT_EQ(Delimited(std::string(100, '9') + "\n", ","), (P{{0, 0, std::string(79, '9')}}));
  Portion middle;
  middle.firstColumn = 2;
  middle.lastColumn = 3;
  EXPECT_EQ(Delimited("a,b,c,d\n", ",", middle), (P{{0, 0, "b"}, {0, 1, "c"}}));
}

TEST(IntexaLoadTest, FixedFieldsFollowTheModel) {
  using P = std::vector<Put>;
  EXPECT_EQ(Fixed("12 345 6\n", "[]|[-]|["), (P{{0, 0, "12"}, {0, 2, "345"}, {0, 4, "6"}}));
  // Tabs and zero bytes are spaces (trailing ones are the put's to strip);
  // what lies beyond the model is skipped.
  EXPECT_EQ(Fixed(std::string("a\tb\0cdefgh\n", 11), "[--][-]"),
            (P{{0, 0, "a b "}, {0, 1, "cde"}}));
  // A line that ends early puts its pending field.
  EXPECT_EQ(Fixed("ab\ncdef\n", "[--]"), (P{{0, 0, "ab"}, {1, 0, "cdef"}}));
}

TEST(IntexaLoadTest, RowsOfThePortionAndEveryLineEnd) {
  using P = std::vector<Put>;
  std::string ten;
  for (int i = 1; i <= 10; ++i) ten += std::to_string(i) + "\r\n";
  Portion rows;
  rows.firstRow = 5;
  rows.lastRow = 7;
  EXPECT_EQ(Delimited(ten, ",", rows), (P{{0, 0, "5"}, {1, 0, "6"}, {2, 0, "7"}}));
  EXPECT_EQ(Delimited("a\r\nb\n\rc\rd\ne", ","),
            (P{{0, 0, "a"}, {1, 0, "b"}, {2, 0, "c"}, {3, 0, "d"}, {4, 0, "e"}}));
  EXPECT_EQ(Fixed("a\r\nb\n\rc\rd\ne", "|"),
            (P{{0, 0, "a"}, {1, 0, "b"}, {2, 0, "c"}, {3, 0, "d"}, {4, 0, "e"}}));
  // Runs of CR alone are lines of their own.
  EXPECT_EQ(Delimited("a\r\r\rb", ","), (P{{0, 0, "a"}, {3, 0, "b"}}));
}

TEST(IntexaLoadTest, AViewLineStopsAt255AndTheRestOfItIsPassedOver) {
  const std::string text = std::string(300, 'a') + "\nnext\n";
  MemorySource in(text.data(), text.size());
  char line[kMaxViewLine + 1];
  ASSERT_TRUE(ReadLine(in, line, sizeof line));
  EXPECT_EQ(std::string(line), std::string(255, 'a'));
  ASSERT_TRUE(ReadLine(in, line, sizeof line));
  EXPECT_EQ(std::string(line), "next");
  EXPECT_FALSE(ReadLine(in, line, sizeof line));
}

}  // namespace
