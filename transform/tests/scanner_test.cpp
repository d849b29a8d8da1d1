// The token table: longest match, ties to the earlier row, any case for
// keywords and dotted operators, comments and the characters from 128.
#include "expression_fixture.h"

#include <expression_parser.h>
#include <parse_buffer.h>

int evxlex(EVXSTYPE* value);

namespace {

class ScannerTest : public ExpressionTest {
 protected:
  // The tokens of the lines, one word each.
  std::string Tokens(std::vector<std::string> text) {
    storage_ = std::move(text);
    lines_.clear();
    for (std::string& s : storage_) lines_.push_back(s.data());
    lines_.push_back(nullptr);
    formiq::EVSetParseBuff(lines_.data());
    EVSpan span = {0, 0, static_cast<int>(storage_.size()), 0};
    formiq::EVSetParseStringLoc(&span);
    formiq::EVSetCurrentLineAndOffset(0, 0);
    std::string out;
    for (int guard = 0; guard < 1000; ++guard) {
      EVXSTYPE value{};
      int token = evxlex(&value);
      if (token == EVT_YYEOF) break;
      if (!out.empty()) out += ' ';
      out += Word(token, value);
    }
    return out;
  }

 private:
  static std::string Word(int token, EVXSTYPE& value) {
    auto text = [&](const char* kind) {
      std::string s = std::string(kind) + ":" + value.text;
      formiq::EVLocalFree(value.text);
      return s;
    };
    switch (token) {
      case EVT_OR: return "OR";
      case EVT_AND: return "AND";
      case EVT_NOT: return "NOT";
      case EVT_PUT: return "PUT";
      case EVT_INTO: return "INTO";
      case EVT_DOTS: return "DOTS";
      case EVT_COLON: return "COLON";
      case EVT_LITERAL: return text("LIT");
      case EVT_NAME: return text("NAME");
      case EVT_RELOP:
        if (value.op == 0xF3) return "LE";
        if (value.op == 0xF2) return "GE";
        return std::string("RELOP") + static_cast<char>(value.op);
      case EVT_OTHER: return "OTHER:" + std::to_string(value.op);
      default: return std::string(1, static_cast<char>(token));
    }
  }
  std::vector<std::string> storage_;
  std::vector<LPSTR> lines_;
};

TEST_F(ScannerTest, TheTokenTable) {
  struct Case {
    std::vector<std::string> text;
    const char* tokens;
  } cases[] = {
      // Keywords in any case; a longer name is a name.
      {{"or Or oR | orx order"}, "OR OR OR OR NAME:orx NAME:order"},
      {{"and & AND not ~ Not put PUT into Into"}, "AND AND AND NOT NOT NOT PUT PUT INTO INTO"},
      {{"_a1 B_2 x9y"}, "NAME:_a1 NAME:B_2 NAME:x9y"},
      // Numbers end where their pattern ends.
      {{"1. 12.5 .5 1e5 1E+5 2e-3"}, "LIT:1. LIT:12.5 LIT:.5 LIT:1e5 LIT:1E+5 LIT:2e-3"},
      {{"1e"}, "LIT:1 NAME:e"},
      {{"1e+x"}, "LIT:1 NAME:e + NAME:x"},
      {{"1..2"}, "LIT:1. LIT:.2"},
      {{"3..x"}, "LIT:3. OTHER:46 NAME:x"},
      {{"a..b"}, "NAME:a DOTS NAME:b"},
      // Relations: two equals signs are two relations.
      {{"== < > <= =< >= => != <> #"}, "RELOP= RELOP= RELOP< RELOP> LE LE GE GE RELOP# RELOP# RELOP#"},
      {{".lt. .GT. .Eq. .le. .Ge. .NE."}, "RELOP< RELOP> RELOP= LE GE RELOP#"},
      {{"3 .ge. 2"}, "LIT:3 GE LIT:2"},
      {{".lx."}, "OTHER:46 NAME:lx OTHER:46"},
      // Operators, and the characters no rule takes.
      {{"** ^ * / + - ( ) [ ] { } ,"}, "^ ^ * / + - ( ) [ ] { } ,"},
      {{": ! $ \r"}, "COLON OTHER:33 OTHER:36 OTHER:13"},
      // Texts keep both quotes and may span lines.
      {{"\"a b\" \"\""}, "LIT:\"a b\" LIT:\"\""},
      {{"\"one", "two\""}, "LIT:\"one\ntwo\""},
      // A comment starts inside a text too, and reads as one line end.
      {{"\"x;y", "z\""}, "LIT:\"x\nz\""},
      {{"a ; note", "' note", "b ' more"}, "NAME:a NAME:b"},
      // A text without its closing quote: the quote alone.
      {{"\"abc"}, "OTHER:34 NAME:abc"},
      // Characters from 128 read as 127.
      {{"\"caf\xE9\"", "\xE9"}, "LIT:\"caf\x7F\" OTHER:127"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text[0];
}

}  // namespace
