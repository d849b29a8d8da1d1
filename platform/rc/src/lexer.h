// Splits preprocessed script text into tokens. The preprocessor's line
// markers ("# 12 "dlg.rc"") keep every token's file and line, so that errors
// name the script line the author wrote.
#ifndef W16RC_LEXER_H
#define W16RC_LEXER_H

#include "diagnostics.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace w16rc {

enum class TokenKind { Ident, Number, String, Punct, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;     // identifier as written, string contents (escapes applied), punctuation
  std::string raw;      // a string's contents with no escape processing (file names)
  uint32_t number = 0;  // value of a number
  bool isLong = false;  // a number written with an L suffix
  Location where;
};

std::vector<Token> Tokenize(std::string_view text, const std::string& mainFile);

// Stores script text as Windows-1252: valid UTF-8 is converted (an editor on
// the build machine writes UTF-8), any other byte is taken as it stands.
std::string ToWindows1252(const std::string& bytes, const Location& where);

}  // namespace w16rc

#endif  // W16RC_LEXER_H
