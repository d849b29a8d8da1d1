// The script grammar, one function per rule, over the preprocessed tokens.
#include "bytes.h"
#include "images.h"
#include "lexer.h"
#include "script.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

namespace w16rc {
namespace fs = std::filesystem;

// Works on Windows-1252 bytes, independent of the locale: 0xE9 becomes 0xC9, 0x9A becomes 0x8A and
// 0xFF becomes 0x9F. 0xF7 is the division sign inside the range of small letters and has no
// capital, so it is left alone. Names that differ only in case end up equal, which is what makes
// Add treat them as duplicates.
std::string UpperName(std::string s) {
  for (char& c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
      u = static_cast<unsigned char>(u - 0x20);
    else if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
      u = static_cast<unsigned char>(u - 0x20);
    else if (u == 0x9A || u == 0x9C || u == 0x9E)
      u = static_cast<unsigned char>(u - 0x10);
    else if (u == 0xFF)
      u = 0x9F;
    c = static_cast<char>(u);
  }
  return s;
}

namespace {

// Window, dialog and control styles the compiler supplies itself.
constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                   WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000,
                   WS_SYSMENU = 0x00080000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000;
// Dialog sets this bit when a FONT is given; it tells the reader of the template that a point size
// and a face name follow the caption.
constexpr uint32_t DS_SETFONT = 0x40;
constexpr uint32_t SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, SS_ICON = 3;
constexpr uint32_t BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_CHECKBOX = 2, BS_AUTOCHECKBOX = 3,
                   BS_RADIOBUTTON = 4, BS_GROUPBOX = 7, BS_AUTORADIOBUTTON = 9;
constexpr uint32_t ES_LEFT = 0, LBS_NOTIFY = 1, CBS_SIMPLE = 1, SBS_HORZ = 0;

// Predefined control classes, stored as one byte.
enum : uint8_t { kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kScrollBar = 0x84, kComboBox = 0x85 };

// Menu item flags and accelerator flags of the 16-bit templates.
constexpr uint16_t MF_GRAYED = 0x01, MF_DISABLED = 0x02, MF_CHECKED = 0x08, MF_POPUP = 0x10,
                   MF_MENUBARBREAK = 0x20, MF_MENUBREAK = 0x40, MF_END = 0x80, MF_HELP = 0x4000;
constexpr uint8_t FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10,
                  kAccelLast = 0x80;

// The template holds the number of controls in a single byte.
constexpr size_t kMaxControls = 255;
// Nesting deeper than these is refused, so that no script can exhaust the
// stack. The menu limit is the one the platform's reader accepts.
constexpr int kMaxExprDepth = 256;
constexpr int kMaxMenuDepth = 16;
// Also bounds WriteVersionNode, which recurses over the tree that VersionItems has built.
constexpr int kMaxVersionDepth = 16;

// One control statement of the shorthand kind. hasText says whether a text comes before the
// control id; Control reads the statement differently depending on it.
struct ControlKind {
  const char* keyword;
  uint8_t cls;
  uint32_t style;  // the default, before WS_CHILD | WS_VISIBLE
  bool hasText;
};

// Keywords must be in upper case for Same to match them. CONTROL and ICON are absent because
// Control parses their different argument orders itself.
constexpr ControlKind kControls[] = {
    {"LTEXT", kStatic, SS_LEFT | WS_GROUP, true},
    {"RTEXT", kStatic, SS_RIGHT | WS_GROUP, true},
    {"CTEXT", kStatic, SS_CENTER | WS_GROUP, true},
    {"PUSHBUTTON", kButton, BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", kButton, BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", kButton, BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", kButton, BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", kButton, BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", kButton, BS_GROUPBOX, true},
    {"EDITTEXT", kEdit, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", kListBox, LBS_NOTIFY | WS_BORDER | WS_VSCROLL, false},
    {"COMBOBOX", kComboBox, CBS_SIMPLE | WS_TABSTOP, false},
    {"SCROLLBAR", kScrollBar, SBS_HORZ, false},
};

// A class outside this table is written to the template as text instead of a byte.
constexpr std::pair<const char*, uint8_t> kClassNames[] = {
    {"BUTTON", kButton}, {"EDIT", kEdit}, {"STATIC", kStatic},
    {"LISTBOX", kListBox}, {"SCROLLBAR", kScrollBar}, {"COMBOBOX", kComboBox}};

constexpr const char* kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE",
                                          "PURE", "IMPURE", "SHARED", "NONSHARED"};

// Only `a` is folded to upper case, so `b` must already be in capitals: "begin" matches "BEGIN",
// but nothing matches a `b` holding small letters.
bool Same(const std::string& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// The result of an expression. isLong becomes true as soon as one operand had an L suffix and
// survives the operators, so 1 + 2L is long; raw data and version values then take four bytes
// instead of two.
struct Value {
  uint32_t v = 0;
  bool isLong = false;
};

// A text or an ordinal, as dialog templates store control texts and menus.
struct TextOrOrdinal {
  bool ordinal = false;
  uint16_t id = 0;
  std::string text;
};

// One node of a version resource: key, value bytes, children.
struct VersionNode {
  std::string key;
  std::vector<uint8_t> value;
  std::vector<VersionNode> children;
};

// Writes a node and its children depth first. The length is unknown until the children are out, so
// a zero holds its place and is patched at the end. With key "Comments" and the value "Hi" plus
// NUL, 4 + 9 bytes are padded to 16 and the value ends at 19, the stored length. Padding before
// the next sibling belongs to the parent's length, not to this one.
void WriteVersionNode(Bytes& out, const VersionNode& n) {
  out.align4();
  size_t start = out.size();
  out.u16(0);
  out.u16(static_cast<uint32_t>(n.value.size()));
  out.sz(n.key);
  out.align4();
  out.bytes(n.value);
  for (const VersionNode& c : n.children) WriteVersionNode(out, c);
  out.put16(start, static_cast<uint32_t>(out.size() - start));
}

// A recursive descent parser that walks the token list once and collects finished resources in
// out_. The list is not changed after construction, so rules may hold a reference to a token while
// parsing goes on and use it later for an error position. The options and deps are references too
// and must outlive the parser. The first error leaves through an exception, and nothing is resumed
// after it.
class Parser {
 public:
  Parser(std::vector<Token> tokens, const CompileOptions& options, std::vector<std::string>& deps)
      : t_(std::move(tokens)), options_(options), deps_(deps) {}

  // script := { statement } end-of-input
  std::vector<Resource> Script() {
    while (Peek().kind != TokenKind::End) Statement();
    // Waits for the end of the script because several STRINGTABLE statements can put strings into
    // the same block of 16.
    FlushStrings();
    return std::move(out_);
  }

 private:
  // ---- tokens ----
  const Token& Peek(size_t ahead = 0) const { return t_[std::min(pos_ + ahead, t_.size() - 1)]; }
  // Returns the current token and steps on, except at the End token, where it stays. Together with
  // the clamp in Peek this keeps the position inside the list however far a rule looks ahead. It
  // relies on the list not being empty, which Tokenize ensures by appending End.
  const Token& Next() {
    const Token& t = Peek();
    if (pos_ < t_.size() - 1) ++pos_;
    return t;
  }
  bool IsWord(const Token& t, const char* w) const { return t.kind == TokenKind::Ident && Same(t.text, w); }
  // Reading the first character is enough: the lexer makes each punctuation token from exactly
  // one.
  bool IsPunct(const Token& t, char c) const { return t.kind == TokenKind::Punct && t.text[0] == c; }
  bool AcceptWord(const char* w) {
    if (!IsWord(Peek(), w)) return false;
    Next();
    return true;
  }
  bool AcceptPunct(char c) {
    if (!IsPunct(Peek(), c)) return false;
    Next();
    return true;
  }
  [[noreturn]] void Fail(const Token& at, const std::string& text) const { throw CompileError(at.where, text); }
  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case TokenKind::End: return "end of file";
      case TokenKind::String: return "\"" + t.text + "\"";
      default: return "'" + (t.kind == TokenKind::Number ? std::to_string(t.number) : t.text) + "'";
    }
  }
  void ExpectPunct(char c) {
    if (!AcceptPunct(c)) Fail(Peek(), std::string("expected '") + c + "' but found " + Describe(Peek()));
  }
  void Comma() { ExpectPunct(','); }
  std::string String(const char* what) {
    if (Peek().kind != TokenKind::String) Fail(Peek(), std::string("expected ") + what + " but found " + Describe(Peek()));
    return Next().text;
  }

  // block-begin := BEGIN | '{'
  void BlockBegin() {
    if (!AcceptWord("BEGIN") && !AcceptPunct('{')) Fail(Peek(), "expected BEGIN but found " + Describe(Peek()));
  }
  // block-end := END | '}'
  bool AtBlockEnd() const { return IsWord(Peek(), "END") || IsPunct(Peek(), '}'); }
  void BlockEnd() {
    if (!AtBlockEnd()) Fail(Peek(), "expected END but found " + Describe(Peek()));
    Next();
  }
  // Called at the top of each block loop, so that a script which stops inside a block gets this
  // message instead of a complaint from the entry rule about the End token.
  void NotAtEnd() {
    if (Peek().kind == TokenKind::End) Fail(Peek(), "missing END");
  }

  // ---- expressions ----

  // expr := [ NOT ] and-expr { '|' [ NOT ] and-expr }
  // Evaluated onto `base`: a term sets its bits, a NOT term clears them, so
  // that "NOT WS_TABSTOP" removes a bit from a control's default style.
  Value Expr(uint32_t base = 0) {
    // Terms act from left to right on the starting bits. From 0x50010000, NOT WS_TABSTOP clears
    // 0x00010000 and leaves 0x50000000. An expression in parentheses starts from zero again, so a
    // NOT in there cannot clear bits of the outer base.
    Value acc{base, false};
    do {
      bool negate = AcceptWord("NOT");
      Value v = AndExpr();
      acc.v = negate ? acc.v & ~v.v : acc.v | v.v;
      acc.isLong |= v.isLong;
    } while (AcceptPunct('|'));
    return acc;
  }
  // and-expr := add-expr { '&' add-expr }
  Value AndExpr() {
    Value a = AddExpr();
    while (AcceptPunct('&')) {
      Value b = AddExpr();
      a = {a.v & b.v, a.isLong || b.isLong};
    }
    return a;
  }
  // add-expr := mul-expr { ( '+' | '-' ) mul-expr }
  Value AddExpr() {
    // Groups from the left, so 10 - 3 - 2 is 5. The arithmetic is unsigned 32-bit and wraps: 0 - 1
    // is 0xFFFFFFFF, which Word later accepts as -1.
    Value a = MulExpr();
    for (;;) {
      if (AcceptPunct('+')) {
        Value b = MulExpr();
        a = {a.v + b.v, a.isLong || b.isLong};
      } else if (AcceptPunct('-')) {
        Value b = MulExpr();
        a = {a.v - b.v, a.isLong || b.isLong};
      } else {
        return a;
      }
    }
  }
  // mul-expr := unary { ( '*' | '/' ) unary }
  Value MulExpr() {
    Value a = Unary();
    for (;;) {
      if (AcceptPunct('*')) {
        Value b = Unary();
        a = {a.v * b.v, a.isLong || b.isLong};
      } else if (IsPunct(Peek(), '/')) {
        // Takes the operator with Next, not AcceptPunct, to keep its token: a division by zero is
        // then reported at the slash.
        const Token& at = Next();
        Value b = Unary();
        if (b.v == 0) Fail(at, "division by zero");
        a = {static_cast<uint32_t>(static_cast<int32_t>(a.v) / static_cast<int32_t>(b.v)),
             a.isLong || b.isLong};
      } else {
        return a;
      }
    }
  }
  // unary := '-' unary | '~' unary | '(' expr ')' | number
  Value Unary() {
    // Counts the nesting of signs, complements and parentheses, as each of them comes back through
    // this method. The destructor takes the level off again on every return and also when an
    // exception passes. Level 256 is still accepted and the next one fails.
    struct Depth {
      int& d;
      ~Depth() { --d; }
    } guard{++exprDepth_};
    if (exprDepth_ > kMaxExprDepth) Fail(Peek(), "expression nested too deeply");
    if (AcceptPunct('-')) {
      Value v = Unary();
      return {0u - v.v, v.isLong};
    }
    if (AcceptPunct('~')) {
      Value v = Unary();
      return {~v.v, v.isLong};
    }
    if (AcceptPunct('(')) {
      Value v = Expr();
      ExpectPunct(')');
      return v;
    }
    const Token& t = Peek();
    if (t.kind == TokenKind::Number) {
      Next();
      return {t.number, t.isLong};
    }
    // The preprocessor has already replaced the macros, so an identifier that is left here has no
    // definition.
    if (t.kind == TokenKind::Ident) Fail(t, "'" + t.text + "' is not a defined number");
    Fail(t, "expected a number but found " + Describe(t));
  }
  // Lets Name tell a numeric id from a text name by one token. Identifiers do not count, and
  // neither does NOT, so a name cannot begin with it.
  bool StartsExpr(const Token& t) const {
    return t.kind == TokenKind::Number || IsPunct(t, '(') || IsPunct(t, '-') || IsPunct(t, '~');
  }
  // A 16-bit field: a WORD, or a negative short.
  uint16_t Word(const char* what) {
    const Token& at = Peek();
    Value v = Expr();
    // The value is held as unsigned, so the signed view decides about large ones. -1 is 0xFFFFFFFF
    // and is stored as 0xFFFF, and 65535 gives the same bits; 70000 and -32769 are refused.
    auto s = static_cast<int32_t>(v.v);
    if (v.v > 0xFFFF && (s >= 0 || s < -32768)) Fail(at, std::string(what) + " does not fit in 16 bits");
    return static_cast<uint16_t>(v.v);
  }

  // ---- names ----

  // name := expr | identifier | string
  NameOrId Name(const char* what) {
    // Stricter than Word: a negative id is refused, and the message shows it as signed. Quoting
    // matters, since 5 gives an id while "5" gives a text name. Words and strings both go through
    // UpperName, so quoting does not preserve case.
    const Token& t = Peek();
    if (StartsExpr(t)) {
      Value v = Expr();
      if (v.v > 0xFFFF) Fail(t, std::string(what) + " id " + std::to_string(static_cast<int32_t>(v.v)) + " is out of range");
      return NameOrId::Id(static_cast<uint16_t>(v.v));
    }
    if (t.kind == TokenKind::Ident || t.kind == TokenKind::String) {
      Next();
      if (t.text.empty()) Fail(t, std::string("empty ") + what + " name");
      return NameOrId::Text(UpperName(t.text));
    }
    Fail(t, std::string("expected a ") + what + " name but found " + Describe(t));
  }

  // ---- statements ----

  // statement := LANGUAGE expr ',' expr
  //            | STRINGTABLE { option } block-begin { string-entry } block-end
  //            | name resource
  void Statement() {
    // Parsed so that the syntax is checked, then dropped; it has no effect on the resources that
    // follow.
    if (AcceptWord("LANGUAGE")) {
      Expr();
      Comma();
      Expr();
      return;
    }
    if (IsWord(Peek(), "STRINGTABLE")) {
      Next();
      StringTable();
      return;
    }
    const Token& first = Peek();
    // Stops a statement that lacks its name, such as one starting with DIALOG, before the keyword
    // could be taken for a name. Punctuation is refused as well, so a sign or parenthesis cannot
    // open a statement although Name would accept it.
    if (first.kind == TokenKind::Punct || (first.kind == TokenKind::Ident && IsKeyword(first)))
      Fail(first, "unknown statement " + Describe(first));
    NameOrId name = Name("resource");
    ResourceBody(first, name);
  }

  bool IsKeyword(const Token& t) const {
    static constexpr const char* kWords[] = {"BEGIN", "END", "DIALOG", "MENU", "ACCELERATORS", "BITMAP",
                                             "ICON", "CURSOR", "VERSIONINFO", "RCDATA", "STRINGTABLE"};
    for (const char* w : kWords)
      if (IsWord(t, w)) return true;
    return false;
  }

  // resource := DIALOG dialog | MENU menu | ACCELERATORS accelerators
  //           | BITMAP file-resource | ICON file-resource | CURSOR file-resource
  //           | VERSIONINFO versioninfo | RCDATA user-data | type user-data
  // type := expr | identifier | string
  void ResourceBody(const Token& first, const NameOrId& name) {
    // The caller has consumed the name. `first` is the token it began with and becomes the
    // position of the resource, while kw stays on the type word so that errors can point there.
    // The built-in keywords are tried before the general case, which takes anything else as a user
    // type.
    const Token& kw = Peek();
    if (AcceptWord("DIALOG")) return Dialog(first, name);
    if (AcceptWord("MENU")) return Menu(first, name);
    if (AcceptWord("ACCELERATORS")) return Accelerators(first, name);
    if (AcceptWord("BITMAP")) return Bitmap(first, name);
    if (AcceptWord("ICON")) return IconGroup(first, name, false);
    if (AcceptWord("CURSOR")) return IconGroup(first, name, true);
    if (AcceptWord("VERSIONINFO")) return VersionInfo(first, name);
    if (AcceptWord("RCDATA")) return UserData(first, name, NameOrId::Id(kRtRcData), kw);
    if (kw.kind == TokenKind::End) {
      // A single word at the end of the script is more likely a stray statement than a name, so
      // the word itself is reported.
      if (first.kind == TokenKind::Ident) Fail(first, "unknown statement " + Describe(first));
      Fail(kw, "expected a resource type after " + name.Describe());
    }
    if (kw.kind == TokenKind::Ident && IsKeyword(kw)) Fail(kw, "unexpected " + Describe(kw));
    // Punctuation that can begin an expression is let through here, because a type may be given as
    // a number.
    if (kw.kind == TokenKind::Punct && !StartsExpr(kw)) Fail(kw, "unexpected " + Describe(kw));
    NameOrId type = Name("type");
    UserData(first, name, type, kw);
  }

  // mem-option := PRELOAD | LOADONCALL | FIXED | MOVEABLE | DISCARDABLE | PURE | IMPURE | SHARED | NONSHARED
  // Accepted and ignored: every resource is loaded on call here.
  void MemoryOptions() {
    for (;;) {
      // One pass tries the words in table order, so FIXED PRELOAD needs two passes. The loop ends
      // after a pass that took nothing, which allows any order and repetition.
      bool any = false;
      for (const char* w : kMemoryOptions) any |= AcceptWord(w);
      if (!any) return;
    }
  }

  // option := LANGUAGE expr ',' expr | VERSION expr | CHARACTERISTICS expr   (read and ignored)
  bool CommonOption() {
    if (AcceptWord("LANGUAGE")) {
      Expr();
      Comma();
      Expr();
      return true;
    }
    if (AcceptWord("VERSION") || AcceptWord("CHARACTERISTICS")) {
      Expr();
      return true;
    }
    return false;
  }
  // Alternates between the two groups of options until neither matches, so they may be mixed
  // freely before a block or file.
  void Options() {
    for (;;) {
      MemoryOptions();
      if (!CommonOption()) return;
    }
  }

  // Every resource enters out_ through here, which makes the duplicate check cover the whole
  // script, including the generated string blocks and icon images. The key is a copy made before
  // type and name are moved into the resource. Equal names under different types are allowed.
  void Add(const Token& at, NameOrId type, NameOrId name, std::vector<uint8_t> data) {
    auto key = std::make_pair(type, name);
    if (auto it = seen_.find(key); it != seen_.end())
      Fail(at, "duplicate resource: type " + type.Describe() + " name " + name.Describe());
    seen_.emplace(key, at.where);
    out_.push_back(Resource{std::move(type), std::move(name), std::move(data), at.where});
  }

  // ---- STRINGTABLE ----

  // string-table := { option } block-begin { string-entry } block-end
  // string-entry := expr [ ',' ] string
  void StringTable() {
    Options();
    BlockBegin();
    while (!AtBlockEnd()) {
      NotAtEnd();
      // Kept for the duplicate message, and stored with the string so that FlushStrings has a
      // position for the block.
      const Token& at = Peek();
      uint16_t id = Word("string id");
      AcceptPunct(',');
      std::string text = String("a string");
      // strings_ belongs to the parser, not to one table, so an id repeated in a later STRINGTABLE
      // is caught too.
      if (strings_.count(id)) Fail(at, "duplicate string id " + std::to_string(id));
      strings_.emplace(id, std::make_pair(std::move(text), at));
    }
    BlockEnd();
  }

  // Strings are stored in blocks of 16 ids, block n + 1 holding ids 16n..16n+15,
  // each string a u16 length and its bytes.
  void FlushStrings() {
    std::map<uint16_t, Bytes> blocks;
    for (auto it = strings_.begin(); it != strings_.end();) {
      // Id 35 falls in block 2 and becomes slot 3 of the resource named 3. The highest id, 65535,
      // falls in block 4095, so neither the block number nor the ids built from it overflow 16
      // bits.
      uint16_t block = static_cast<uint16_t>(it->first / 16);
      Bytes b;
      for (uint32_t k = 0; k < 16; ++k) {
        auto s = strings_.find(static_cast<uint16_t>(block * 16 + k));
        if (s == strings_.end()) {
          // A gap must still take its slot, because a string is found by counting lengths from the
          // start of the block. An empty string is stored in the same way.
          b.u16(0);
          continue;
        }
        b.u16(static_cast<uint32_t>(s->second.first.size()));
        b.bytes(std::span(reinterpret_cast<const uint8_t*>(s->second.first.data()), s->second.first.size()));
      }
      // The block takes its position from its lowest id, which is where the iterator stands on
      // entry. The loop after Add then moves past the other ids of the block.
      const Token& at = it->second.second;
      Add(at, NameOrId::Id(kRtString), NameOrId::Id(static_cast<uint16_t>(block + 1)), std::move(b.vec()));
      while (it != strings_.end() && it->first / 16 == block) ++it;
    }
  }

  // ---- DIALOG ----

  // dialog := { mem-option } expr ',' expr ',' expr ',' expr { dialog-option }
  //           block-begin { control } block-end
  // dialog-option := STYLE expr | CAPTION string | FONT expr ',' string
  //                | MENU name | CLASS string | option
  void Dialog(const Token& first, const NameOrId& name) {
    MemoryOptions();
    uint16_t x = Word("x"); Comma();
    uint16_t y = Word("y"); Comma();
    uint16_t cx = Word("width"); Comma();
    uint16_t cy = Word("height");
    // Optional values separate "not given" from zero or empty: STYLE 0 is kept as 0, while a
    // missing STYLE gets the default below.
    std::optional<uint32_t> style;
    std::optional<std::string> caption, cls;
    std::optional<std::pair<uint16_t, std::string>> font;
    std::optional<TextOrOrdinal> menu;
    // Options may come in any order, and a repeated one replaces the earlier value.
    for (;;) {
      if (AcceptWord("STYLE")) {
        style = Expr().v;
      } else if (AcceptWord("CAPTION")) {
        caption = String("a caption");
      } else if (AcceptWord("FONT")) {
        uint16_t pt = Word("point size");
        Comma();
        font = std::make_pair(pt, String("a face name"));
      } else if (AcceptWord("MENU")) {
        NameOrId m = Name("menu");
        menu = m.isId ? TextOrOrdinal{true, m.id, {}} : TextOrOrdinal{false, 0, m.text};
      } else if (AcceptWord("CLASS")) {
        cls = String("a class name");
      } else if (!CommonOption()) {
        break;
      }
    }
    // The default applies only without a STYLE. The caption and font bits are added afterwards in
    // both cases, so an explicit STYLE need not name them.
    uint32_t s = style.value_or(WS_POPUP | WS_BORDER | WS_SYSMENU);
    if (caption) s |= WS_CAPTION;
    if (font) s |= DS_SETFONT;

    BlockBegin();
    // Controls go to a buffer of their own because their number stands in the header, ahead of
    // them.
    Bytes controls;
    size_t count = 0;
    while (!AtBlockEnd()) {
      NotAtEnd();
      const Token& at = Peek();
      Control(controls);
      if (++count > kMaxControls) Fail(at, "dialog has more than 255 controls");
    }
    BlockEnd();

    Bytes d;
    d.u32(s);
    d.u8(static_cast<uint32_t>(count));
    d.u16(x); d.u16(y); d.u16(cx); d.u16(cy);
    if (!menu) {
      // One zero byte means no menu; it equals an empty text.
      d.u8(0);
    } else {
      WriteTextOrOrdinal(d, *menu);
    }
    d.sz(cls.value_or(""));
    d.sz(caption.value_or(""));
    // The two font fields are present just when FONT was given, in step with the DS_SETFONT bit
    // set above. Without FONT the controls follow the caption directly.
    if (font) {
      d.u16(font->first);
      d.sz(font->second);
    }
    d.bytes(controls.vec());
    Add(first, NameOrId::Id(kRtDialog), name, std::move(d.vec()));
  }

  // The byte 0xFF announces an ordinal and replaces the text: 258 is written as FF 02 01. A text
  // is its bytes and a NUL.
  static void WriteTextOrOrdinal(Bytes& b, const TextOrOrdinal& t) {
    if (t.ordinal) {
      b.u8(0xFF);
      b.u16(t.id);
    } else {
      b.sz(t.text);
    }
  }

  // text := string | expr        (an ordinal)
  TextOrOrdinal ControlText() {
    // Identifiers are tested before numbers, so a word left by the preprocessor is taken as a name
    // in upper case and not reported as an undefined number. Quoted text keeps its case.
    if (Peek().kind == TokenKind::String) return {false, 0, Next().text};
    if (Peek().kind == TokenKind::Ident) return {false, 0, UpperName(Next().text)};
    return {true, Word("text ordinal"), {}};
  }

  // control := text-control text ',' expr ',' geometry [ ',' expr ]
  //          | plain-control expr ',' geometry [ ',' expr ]
  //          | ICON text ',' expr ',' expr ',' expr [ ',' expr ',' expr [ ',' expr ] ]
  //          | CONTROL text ',' expr ',' class ',' expr ',' geometry
  // geometry := expr ',' expr ',' expr ',' expr
  // class := string | identifier
  void Control(Bytes& out) {
    // Parses one control of any of the three forms into the same variables and writes them in one
    // place at the end, so the record layout does not depend on the form. Geometry comes after the
    // style in CONTROL and before it in the others.
    const Token& kw = Peek();
    uint32_t base = WS_CHILD | WS_VISIBLE;
    TextOrOrdinal text;
    uint16_t id = 0, x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
    std::string className;
    uint8_t cls = 0;
    if (AcceptWord("CONTROL")) {
      text = ControlText(); Comma();
      id = Word("control id"); Comma();
      const Token& c = Peek();
      if (c.kind != TokenKind::String && c.kind != TokenKind::Ident)
        Fail(c, "expected a class name but found " + Describe(c));
      Next();
      // The predefined classes start at 0x80, so a cls of 0 after this loop means that no name
      // matched.
      for (const auto& [n, v] : kClassNames)
        if (Same(c.text, n)) cls = v;
      if (!cls) className = c.text;
      Comma();
      // The style starts from child and visible, so a script has to write NOT WS_VISIBLE to get a
      // hidden control.
      style = Expr(base).v; Comma();
      x = Word("x"); Comma(); y = Word("y"); Comma(); cx = Word("width"); Comma(); cy = Word("height");
    } else if (AcceptWord("ICON")) {
      cls = kStatic;
      text = ControlText(); Comma();
      id = Word("control id"); Comma();
      x = Word("x"); Comma(); y = Word("y");
      style = base | SS_ICON;
      // Width and height are optional for an icon and stay 0 when left out; a style can follow
      // only after both.
      if (AcceptPunct(',')) {
        cx = Word("width"); Comma(); cy = Word("height");
        if (AcceptPunct(',')) style = Expr(style).v;
      }
    } else {
      const ControlKind* kind = nullptr;
      for (const ControlKind& k : kControls)
        if (IsWord(kw, k.keyword)) kind = &k;
      if (!kind) Fail(kw, "unknown control statement " + Describe(kw));
      Next();
      cls = kind->cls;
      if (kind->hasText) {
        text = ControlText();
        Comma();
      }
      id = Word("control id"); Comma();
      x = Word("x"); Comma(); y = Word("y"); Comma(); cx = Word("width"); Comma(); cy = Word("height");
      style = base | kind->style;
      // An explicit style adds to the default and does not replace it. LTEXT starts at 0x50020000,
      // and NOT WS_GROUP brings it down to 0x50000000.
      if (AcceptPunct(',')) style = Expr(style).v;
    }
    // The order is fixed by the template: geometry, id, style, class, text. The class is one byte
    // when predefined, otherwise a text with its NUL.
    out.u16(x); out.u16(y); out.u16(cx); out.u16(cy);
    out.u16(id);
    out.u32(style);
    if (cls)
      out.u8(cls);
    else
      out.sz(className);
    WriteTextOrOrdinal(out, text);
    out.u8(0);  // no creation data
  }

  // ---- MENU ----

  // menu := { option } block-begin menu-item { menu-item } block-end
  void Menu(const Token& first, const NameOrId& name) {
    Options();
    Bytes m;
    m.u16(0);  // version
    m.u16(0);  // header size
    MenuItems(m, first, 0);
    Add(first, NameOrId::Id(kRtMenu), name, std::move(m.vec()));
  }

  // The items of one level; the last carries MF_END.
  void MenuItems(Bytes& m, const Token& owner, int depth) {
    if (depth > kMaxMenuDepth) Fail(owner, "menu nested too deeply");
    BlockBegin();
    // SIZE_MAX stands for "no item yet". An offset is kept instead of a pointer because the buffer
    // may move as it grows.
    size_t lastFlags = SIZE_MAX;
    while (!AtBlockEnd()) {
      NotAtEnd();
      // Each item begins with its flags word, so the size before writing is where those flags will
      // be. Items of a nested popup are closed by their own call, and this offset still refers to
      // the popup itself.
      lastFlags = m.size();
      MenuItem(m, depth);
    }
    if (lastFlags == SIZE_MAX) Fail(owner, "a menu or popup has no items");
    BlockEnd();
    // Adds the end mark to flags already written: a popup that comes last goes from 0x10 to 0x90.
    m.put16(lastFlags, Get16(m.vec(), lastFlags) | MF_END);
  }

  // menu-item := MENUITEM SEPARATOR
  //            | MENUITEM string ',' expr { [ ',' ] item-option }
  //            | POPUP string { [ ',' ] item-option } block-begin menu-item { menu-item } block-end
  // item-option := CHECKED | GRAYED | INACTIVE | MENUBREAK | MENUBARBREAK | HELP
  void MenuItem(Bytes& m, int depth) {
    const Token& kw = Peek();
    if (AcceptWord("MENUITEM")) {
      if (AcceptWord("SEPARATOR")) {
        // A separator is an item with no flags, id 0 and an empty text, five bytes in all.
        m.u16(0);
        m.u16(0);
        m.u8(0);
        return;
      }
      std::string text = String("a menu text");
      Comma();
      uint16_t id = Word("menu id");
      uint16_t flags = ItemOptions();
      m.u16(flags);
      m.u16(id);
      m.sz(text);
      return;
    }
    if (AcceptWord("POPUP")) {
      std::string text = String("a popup text");
      // A popup has no id word. Its text follows the flags directly, and the items of the next
      // level come right behind it.
      uint16_t flags = ItemOptions() | MF_POPUP;
      m.u16(flags);
      m.sz(text);
      MenuItems(m, kw, depth + 1);
      return;
    }
    Fail(kw, "unknown menu statement " + Describe(kw));
  }

  // Looks past an optional comma without consuming it, and takes both tokens only once the word is
  // known to be an option. A word that is no option ends the list if no comma came before it,
  // since it may start the next item; after a comma it is an error. CHECKED, GRAYED gives 0x08 |
  // 0x01 = 0x09.
  uint16_t ItemOptions() {
    uint16_t flags = 0;
    for (;;) {
      bool comma = IsPunct(Peek(), ',');
      const Token& t = Peek(comma ? 1 : 0);
      uint16_t f = IsWord(t, "CHECKED") ? MF_CHECKED
                   : IsWord(t, "GRAYED") ? MF_GRAYED
                   : IsWord(t, "INACTIVE") ? MF_DISABLED
                   : IsWord(t, "MENUBREAK") ? MF_MENUBREAK
                   : IsWord(t, "MENUBARBREAK") ? MF_MENUBARBREAK
                   : IsWord(t, "HELP") ? MF_HELP
                   : 0;
      if (!f) {
        if (comma) Fail(t, "unknown menu option " + Describe(t));
        return flags;
      }
      if (comma) Next();
      Next();
      flags |= f;
    }
  }

  // ---- ACCELERATORS ----

  // accelerators := { option } block-begin accel-entry { accel-entry } block-end
  // accel-entry := event ',' expr { ',' accel-flag }
  // event := string | expr
  // accel-flag := ASCII | VIRTKEY | SHIFT | CONTROL | ALT | NOINVERT
  void Accelerators(const Token& first, const NameOrId& name) {
    Options();
    BlockBegin();
    Bytes a;
    size_t last = SIZE_MAX;
    while (!AtBlockEnd()) {
      NotAtEnd();
      const Token& ev = Peek();
      uint32_t key = 0;
      bool quoted = ev.kind == TokenKind::String;
      bool caret = false;
      if (quoted) {
        Next();
        const std::string& s = ev.text;
        // A caret with one character gives a control code: ^C and ^c are both 0x43 - 0x40 = 3. The
        // accepted range from @ to _ maps to 0..31. A caret alone has length 1 and is an ordinary
        // key.
        if (s.size() == 2 && s[0] == '^') {
          auto c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(s[1])));
          if (c < '@' || c > '_') Fail(ev, "bad control key " + Describe(ev));
          key = c - 0x40u;
          caret = true;
        } else if (s.size() == 1) {
          key = static_cast<unsigned char>(s[0]);
        } else {
          Fail(ev, "an accelerator key is one character or ^ and a letter, not " + Describe(ev));
        }
      } else {
        key = Word("key");
      }
      Comma();
      uint16_t id = Word("command id");
      uint8_t flags = 0;
      // Used just for the conflict check below. ASCII is what an entry means without FVIRTKEY, so
      // no bit is stored for it.
      bool ascii = false;
      while (AcceptPunct(',')) {
        const Token& f = Peek();
        if (AcceptWord("ASCII")) ascii = true;
        else if (AcceptWord("VIRTKEY")) flags |= FVIRTKEY;
        else if (AcceptWord("SHIFT")) flags |= FSHIFT;
        else if (AcceptWord("CONTROL")) flags |= FCONTROL;
        else if (AcceptWord("ALT")) flags |= FALT;
        else if (AcceptWord("NOINVERT")) flags |= FNOINVERT;
        else Fail(f, "unknown accelerator option " + Describe(f));
      }
      if (ascii && (flags & FVIRTKEY)) Fail(ev, "an accelerator cannot be both ASCII and VIRTKEY");
      if (flags & FVIRTKEY) {
        if (caret) Fail(ev, "a ^ key cannot be VIRTKEY");
        // Letter keys have the upper-case code as their virtual key.
        if (quoted) key = static_cast<unsigned char>(std::toupper(static_cast<int>(key)));
      }
      // Remembers where the entry's flags byte lies. Entries are 5 bytes each, and the last one
      // gets its mark after the loop, when it is known to be the last.
      last = a.size();
      a.u8(flags);
      a.u16(key);
      a.u16(id);
    }
    if (last == SIZE_MAX) Fail(first, "accelerator table has no entries");
    BlockEnd();
    a.vec()[last] |= kAccelLast;
    Add(first, NameOrId::Id(kRtAccelerator), name, std::move(a.vec()));
  }

  // ---- files ----

  // file := string      (escapes are not applied: "res\app.ico" is a path)
  std::vector<uint8_t> File(std::string* foundPath = nullptr) {
    const Token& t = Peek();
    if (t.kind != TokenKind::String) Fail(t, "expected a file name in quotes but found " + Describe(t));
    Next();
    // Uses the raw text, where backslashes survive, and turns them into slashes.
    std::string name = t.raw;
    for (char& c : name)
      if (c == '\\') c = '/';
    // Repeats until no double slash is left, so a path written with doubled backslashes,
    // res\\app.ico, also becomes res/app.ico.
    for (size_t p; (p = name.find("//")) != std::string::npos;) name.erase(p, 1);
    if (name.empty()) Fail(t, "empty file name");
    std::vector<fs::path> candidates;
    fs::path n(name);
    if (n.is_absolute()) {
      candidates.push_back(n);
    } else {
      // The folder of the file that holds the statement comes first, known from the line markers,
      // so an included script can name files beside itself. The main script's folder and the
      // include folders follow in order, and the first match wins.
      candidates.push_back(fs::path(t.where.file).parent_path() / n);
      candidates.push_back(fs::path(options_.mainFile).parent_path() / n);
      for (const std::string& d : options_.includeDirs) candidates.push_back(fs::path(d) / n);
    }
    for (const fs::path& p : candidates) {
      std::error_code ec;
      if (!fs::is_regular_file(p, ec)) continue;
      std::ifstream in(p, std::ios::binary);
      // A file that exists but cannot be opened ends the search with an error; later folders are
      // not tried in its place.
      if (!in) Fail(t, "cannot read file \"" + name + "\"");
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (in.bad()) Fail(t, "cannot read file \"" + name + "\"");
      // Recorded after a successful read, as an absolute path, so the caller can list the file
      // among the build's dependencies.
      deps_.push_back(fs::absolute(p, ec).lexically_normal().string());
      if (foundPath) *foundPath = p.string();
      return bytes;
    }
    Fail(t, "cannot find file \"" + name + "\"");
  }

  // file-resource := { mem-option } file
  void Bitmap(const Token& first, const NameOrId& name) {
    MemoryOptions();
    const Token& at = Peek();
    std::vector<uint8_t> file = File();
    // BadFile carries a reason but no position, so it is turned into a CompileError at the file
    // name. A duplicate reported by Add is already a CompileError and passes through untouched.
    try {
      Add(first, NameOrId::Id(kRtBitmap), name, PackedDibFromBmp(file));
    } catch (const BadFile& e) {
      Fail(at, "\"" + at.raw + "\": " + e.what());
    }
  }

  void IconGroup(const Token& first, const NameOrId& name, bool cursor) {
    MemoryOptions();
    const Token& at = Peek();
    std::vector<uint8_t> file = File();
    std::vector<IconImage> images;
    try {
      images = ReadIconFile(file, cursor);
    } catch (const BadFile& e) {
      Fail(at, "\"" + at.raw + "\": " + e.what());
    }
    // Icons and cursors are numbered separately, and each count runs on through the script: after
    // an icon file with two images took ids 1 and 2, the next file starts at 3.
    uint16_t& counter = cursor ? nextCursor_ : nextIcon_;
    Bytes group;
    group.u16(0);
    group.u16(cursor ? 2 : 1);
    group.u16(static_cast<uint32_t>(images.size()));
    for (IconImage& img : images) {
      // Tested before the increment, so 65535 is the last id given out and the number cannot wrap
      // to 0.
      if (counter == 0xFFFF) Fail(at, "too many icon and cursor images");
      uint16_t id = ++counter;
      Bytes data;
      // The data of a cursor image begins with its hot spot. The size stored in the group below is
      // taken afterwards and so includes these 4 bytes.
      if (cursor) {
        data.u16(img.hotX);
        data.u16(img.hotY);
      }
      data.bytes(img.dib);
      if (cursor) {
        // A cursor entry holds words, with the height doubled to cover both masks: a 32 x 32
        // cursor is written as 32 and 64.
        group.u16(img.width);
        group.u16(img.height * 2u);
      } else {
        group.u8(img.width & 0xFF);  // 256 is stored as 0
        group.u8(img.height & 0xFF);
        group.u8(img.colours);
        group.u8(0);
      }
      group.u16(img.planes);
      group.u16(img.bitCount);
      group.u32(static_cast<uint32_t>(data.size()));
      group.u16(id);
      Add(first, NameOrId::Id(cursor ? kRtCursor : kRtIcon), NameOrId::Id(id), std::move(data.vec()));
    }
    // The images went in under generated ids; the directory that lists them gets the name written
    // in the script.
    Add(first, NameOrId::Id(cursor ? kRtGroupCursor : kRtGroupIcon), name, std::move(group.vec()));
  }

  // ---- RCDATA and user types ----

  // user-data := { option } ( file | raw-data )
  // raw-data := block-begin [ raw-item { [ ',' ] raw-item } ] block-end
  // raw-item := string | expr      (a WORD, or a DWORD when written with L)
  void UserData(const Token& first, const NameOrId& name, const NameOrId& type, const Token& typeToken) {
    Options();
    if (Peek().kind == TokenKind::String) {
      Add(first, type, name, File());
      return;
    }
    if (!IsWord(Peek(), "BEGIN") && !IsPunct(Peek(), '{')) {
      // An unknown type word followed by neither a file nor a block is probably a misspelt
      // keyword. Blaming that word for "1 DIALGO 0, 0" is clearer than complaining about the
      // number after it.
      if (typeToken.kind == TokenKind::Ident && !IsWord(typeToken, "RCDATA"))
        Fail(typeToken, "unknown statement " + Describe(typeToken));
      Fail(Peek(), "expected a file name or BEGIN but found " + Describe(Peek()));
    }
    Add(first, type, name, RawData());
  }

  std::vector<uint8_t> RawData() {
    BlockBegin();
    Bytes b;
    bool firstItem = true;
    while (!AtBlockEnd()) {
      NotAtEnd();
      // The comma between items is optional, but one before the first item is not skipped and
      // fails as a bad expression.
      if (!firstItem) AcceptPunct(',');
      firstItem = false;
      if (Peek().kind == TokenKind::String) {
        // Strings get no NUL, and nothing is aligned: "AB", 1, 2L gives the eight bytes 41 42 01
        // 00 02 00 00 00.
        const std::string& s = Next().text;
        b.bytes(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
        continue;
      }
      const Token& at = Peek();
      Value v = Expr();
      if (v.isLong) {
        b.u32(v.v);
      } else {
        // The same range as in Word, but checked here because a long value must be let through
        // before it: -1 is stored as FF FF, while 70000 needs the L.
        if (v.v > 0xFFFF && (static_cast<int32_t>(v.v) >= 0 || static_cast<int32_t>(v.v) < -32768))
          Fail(at, "value does not fit in a WORD (write it with L)");
        b.u16(v.v & 0xFFFF);
      }
    }
    BlockEnd();
    return std::move(b.vec());
  }

  // ---- VERSIONINFO ----

  // versioninfo := { fixed-option } block-begin { version-item } block-end
  // fixed-option := FILEVERSION version | PRODUCTVERSION version | FILEFLAGSMASK expr
  //               | FILEFLAGS expr | FILEOS expr | FILETYPE expr | FILESUBTYPE expr
  // version := expr [ ',' expr [ ',' expr [ ',' expr ] ] ]
  void VersionInfo(const Token& first, const NameOrId& name) {
    uint32_t fv[2] = {0, 0}, pv[2] = {0, 0};
    uint32_t mask = 0, flags = 0, os = 0, type = 0, subtype = 0;
    // Packs up to four parts into two DWORDs, high word first: 1,2,3,4 gives 0x00010002 and
    // 0x00030004. Parts left out stay 0, so 1,2 is the same as 1,2,0,0.
    auto version = [&](uint32_t (&v)[2]) {
      uint16_t part[4] = {0, 0, 0, 0};
      part[0] = Word("version number");
      for (int i = 1; i < 4 && AcceptPunct(','); ++i) part[i] = Word("version number");
      v[0] = (uint32_t(part[0]) << 16) | part[1];
      v[1] = (uint32_t(part[2]) << 16) | part[3];
    };
    for (;;) {
      if (AcceptWord("FILEVERSION")) version(fv);
      else if (AcceptWord("PRODUCTVERSION")) version(pv);
      else if (AcceptWord("FILEFLAGSMASK")) mask = Expr().v;
      else if (AcceptWord("FILEFLAGS")) flags = Expr().v;
      else if (AcceptWord("FILEOS")) os = Expr().v;
      else if (AcceptWord("FILETYPE")) type = Expr().v;
      else if (AcceptWord("FILESUBTYPE")) subtype = Expr().v;
      else break;
    }
    VersionNode root;
    root.key = "VS_VERSION_INFO";
    Bytes fixed;
    // The fields of VS_FIXEDFILEINFO in their fixed order: 13 DWORDs, 52 bytes. The last two are
    // the file date and stay zero.
    for (uint32_t v : {0xFEEF04BDu, 0x00010000u, fv[0], fv[1], pv[0], pv[1], mask, flags, os, type, subtype, 0u, 0u})
      fixed.u32(v);
    root.value = std::move(fixed.vec());
    VersionItems(root, first, 0);
    // A buffer of its own lets the root start at offset 0, so the alignment inside
    // WriteVersionNode is relative to the start of the resource.
    Bytes out;
    WriteVersionNode(out, root);
    Add(first, NameOrId::Id(kRtVersion), name, std::move(out.vec()));
  }

  // version-item := BLOCK string block-begin { version-item } block-end
  //               | VALUE string { ',' value-item }
  // value-item := string | expr    (a string gets its NUL; a number is a WORD, or a DWORD with L)
  void VersionItems(VersionNode& parent, const Token& owner, int depth) {
    // Builds the tree without writing it, as each node's length comes before its children in the
    // output. `owner` is the token that opened the level, so the depth error points at the
    // offending BLOCK.
    if (depth > kMaxVersionDepth) Fail(owner, "version block nested too deeply");
    BlockBegin();
    while (!AtBlockEnd()) {
      NotAtEnd();
      const Token& kw = Peek();
      VersionNode node;
      if (AcceptWord("BLOCK")) {
        node.key = String("a block name");
        VersionItems(node, kw, depth + 1);
      } else if (AcceptWord("VALUE")) {
        node.key = String("a value name");
        Bytes v;
        // The NUL is added once, after the last item, and only if that item is a string. "ab",
        // "cd" is joined to abcd and a NUL, five bytes. A string that already ends in \0 gets no
        // second one.
        bool endsWithText = false;
        while (AcceptPunct(',')) {
          if (Peek().kind == TokenKind::String) {
            const std::string& s = Next().text;
            v.bytes(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
            endsWithText = true;
          } else {
            Value x = Expr();
            if (x.isLong) v.u32(x.v); else v.u16(x.v & 0xFFFF);
            endsWithText = false;
          }
        }
        if (endsWithText && (v.size() == 0 || v.vec().back() != 0)) v.u8(0);
        node.value = std::move(v.vec());
      } else {
        Fail(kw, "unknown version statement " + Describe(kw));
      }
      parent.children.push_back(std::move(node));
    }
    BlockEnd();
  }

  std::vector<Token> t_;
  size_t pos_ = 0;
  const CompileOptions& options_;
  std::vector<std::string>& deps_;
  std::vector<Resource> out_;
  // Types and names already used, filled and searched by Add.
  std::map<std::pair<NameOrId, NameOrId>, Location> seen_;
  // Strings of all tables by id, with the token each began at. FlushStrings depends on the
  // ascending order to find the ids of one block side by side.
  std::map<uint16_t, std::pair<std::string, Token>> strings_;
  // Despite the names these hold the last id handed out, 0 while there is none; IconGroup
  // increments before use.
  uint16_t nextIcon_ = 0, nextCursor_ = 0;
  int exprDepth_ = 0;
};

}  // namespace

// Files read by the script are appended to deps, and what the caller put there stays. After a
// CompileError the list may already hold files read before the error.
std::vector<Resource> CompileScript(const std::string& preprocessed, const CompileOptions& options,
                                    std::vector<std::string>& deps) {
  return Parser(Tokenize(preprocessed, options.mainFile), options, deps).Script();
}

}  // namespace w16rc
