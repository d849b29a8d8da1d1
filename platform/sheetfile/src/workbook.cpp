// Workbooks read: the zip through minizip, the parts through expat as a
// stream, so a part is never held whole and an inflate bomb stops at the
// part limit. A DOCTYPE is refused outright; expat guards against entity
// expansion on its own.
#include <expat.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "sheet.h"

namespace sheetfile {

namespace {

// Feeds one part's bytes, in pieces, to a consumer.
using Feed = std::function<bool(const char* data, int size, bool last)>;

// An expat parser for one part, with a depth bound and the DOCTYPE refused.
class Parser {
 public:
  // Expat hands the user data back as the first argument of each handler, which is how the static
  // functions below find their object. The limits are kept by reference, so the caller's Limits
  // must outlive the parser.
  explicit Parser(const Limits& limits) : limits_(limits), p_(XML_ParserCreate(nullptr)) {
    XML_SetUserData(p_, this);
    XML_SetElementHandler(p_, &Parser::Start, &Parser::End);
    XML_SetCharacterDataHandler(p_, &Parser::Chars);
    XML_SetStartDoctypeDeclHandler(p_, &Parser::Doctype);
  }
  virtual ~Parser() { XML_ParserFree(p_); }
  // The destructor frees the expat handle, so a copy would free it twice.
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Once an error is recorded, further bytes are refused. fail() stops expat, and XML_Parse then
  // reports an error too; the second test of error_ keeps the reason already recorded, such as
  // kTooLarge, from being overwritten by kDamaged. With last set, expat also reports elements left
  // open.
  bool feed(const char* data, int size, bool last) {
    if (error_) return false;
    if (XML_Parse(p_, data, size, last) == XML_STATUS_ERROR && !error_) error_ = kDamaged;
    return !error_;
  }
  Error error() const { return error_; }

 protected:
  virtual void start(const char* name, const char** attributes) = 0;
  virtual void end(const char* name) = 0;
  virtual void chars(const char*, int) {}
  // The first error stands. XML_FALSE makes the stop final, but expat may still deliver a callback
  // or two afterwards, so the static handlers test error_ before they call a virtual.
  void fail(Error e) {
    if (!error_) error_ = e;
    XML_StopParser(p_, XML_FALSE);
  }
  // The local part of a name ("x:c" is "c").
  static const char* Local(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
  }
  // Expat passes names and values alternately, ended by a null, hence the step of two. Prefixes
  // are ignored but the rest must match exactly: "id" finds "r:id" and passes over "sheetId".
  static const char* Attribute(const char** attributes, const char* name) {
    for (int i = 0; attributes[i]; i += 2)
      if (std::strcmp(Local(attributes[i]), name) == 0) return attributes[i + 1];
    return nullptr;
  }
  const Limits& limits_;
  int depth_ = 0;

 private:
  static void XMLCALL Start(void* self, const char* name, const char** attributes) {
    Parser* p = static_cast<Parser*>(self);
    // The root element is depth 1. The count goes up before the error test here, and down before
    // it in End, so the two stay balanced.
    if (++p->depth_ > p->limits_.depth) return p->fail(kDamaged);
    if (!p->error_) p->start(Local(name), attributes);
  }
  static void XMLCALL End(void* self, const char* name) {
    Parser* p = static_cast<Parser*>(self);
    --p->depth_;
    if (!p->error_) p->end(Local(name));
  }
  static void XMLCALL Chars(void* self, const char* s, int n) {
    Parser* p = static_cast<Parser*>(self);
    if (!p->error_) p->chars(s, n);
  }
  // Expat calls this at the start of the declaration, before the entities inside it are declared.
  static void XMLCALL Doctype(void* self, const char*, const char*, const char*, int) {
    static_cast<Parser*>(self)->fail(kDamaged);
  }
  Error error_ = kOk;
  XML_Parser p_;
};

// The workbook part: the first sheet's relationship id.
class WorkbookParser : public Parser {
 public:
  using Parser::Parser;
  std::string id;

 protected:
  void start(const char* name, const char** a) override {
    // Document order decides, not sheetId. A sheet whose id is absent or empty leaves the search
    // open for the next one.
    if (id.empty() && std::strcmp(name, "sheet") == 0)
      if (const char* v = Attribute(a, "id")) id = v;
  }
  void end(const char*) override {}
};

// The workbook's relationships: the target of one id.
class RelsParser : public Parser {
 public:
  RelsParser(const Limits& l, std::string id) : Parser(l), id_(std::move(id)) {}
  std::string target;

 protected:
  void start(const char* name, const char** a) override {
    if (std::strcmp(name, "Relationship") != 0) return;
    const char* id = Attribute(a, "Id");
    const char* t = Attribute(a, "Target");
    // The first matching relationship with a target that is not empty wins; later duplicates are
    // ignored.
    if (id && t && id_ == id && target.empty()) target = t;
  }
  void end(const char*) override {}

 private:
  std::string id_;
};

// The shared strings: each <si>'s <t> runs, phonetic runs left out.
class StringsParser : public Parser {
 public:
  StringsParser(const Limits& l, std::vector<std::string>& out) : Parser(l), out_(out) {}

 protected:
  void start(const char* name, const char**) override {
    if (std::strcmp(name, "si") == 0) {
      // Tested before the entry is added, so the list does not grow past the limit: with a limit
      // of 2, the third <si> fails.
      if (out_.size() >= limits_.strings) return fail(kTooLarge);
      // The entry is made at the opening tag, so an item without text still takes its index and
      // the cells' numbers stay aligned.
      out_.emplace_back();
      inItem_ = true;
    } else if (std::strcmp(name, "rPh") == 0) {
      ++phonetic_;
    } else if (std::strcmp(name, "t") == 0 && inItem_ && !phonetic_) {
      inText_ = true;
    }
  }
  void end(const char* name) override {
    if (std::strcmp(name, "si") == 0) inItem_ = false;
    if (std::strcmp(name, "rPh") == 0 && phonetic_) --phonetic_;
    if (std::strcmp(name, "t") == 0) inText_ = false;
  }
  void chars(const char* s, int n) override {
    if (!inText_) return;
    // A string longer than any cell needs is cut; no more memory is taken.
    std::string& t = out_.back();
    // Expat may split one text over several calls, and an item may have several runs, so pieces
    // are appended. The bound is in bytes: with 4090 held, 10 arriving bytes add 6.
    if (t.size() < 4096) t.append(s, std::size_t(n) < 4096 - t.size() ? n : 4096 - t.size());
  }

 private:
  std::vector<std::string>& out_;
  bool inItem_ = false, inText_ = false;
  int phonetic_ = 0;
};

// "B12" as 0-based row and column; false when malformed or past the limits.
bool Reference(const char* r, const Limits& limits, std::uint32_t& row, std::uint32_t& column) {
  // Letters count in base 26 with A as 1, so "B12" gives c = 2 and n = 12, stored as column 1 and
  // row 11. The caps of three letters and seven digits keep both sums small, whatever the length
  // of the input. The outputs are written only on success.
  std::uint64_t c = 0, n = 0;
  int letters = 0, digits = 0;
  const char* p = r;
  while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
    c = c * 26 + unsigned((*p | 0x20) - 'a' + 1);
    if (++letters > 3) return false;
    ++p;
  }
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + unsigned(*p - '0');
    if (++digits > 7) return false;
    ++p;
  }
  if (*p || !letters || !digits || n == 0 || c == 0) return false;
  if (n > limits.rows || c > limits.columns) return false;
  row = std::uint32_t(n - 1);
  column = std::uint32_t(c - 1);
  return true;
}

// Turns the sheet's XML into cells. A <c> fixes position and type, the text inside gathers in
// value_, and the closing tag converts it and puts it into the sheet. Formula text is passed over
// because inValue_ is set only for values.
class SheetParser : public Parser {
 public:
  // Both references must outlive the parser, and the strings must be complete before the first
  // cell closes, since indexes are looked up there.
  SheetParser(const Limits& l, const std::vector<std::string>& strings, Sheet& sheet)
      : Parser(l), strings_(strings), sheet_(sheet) {}

 protected:
  void start(const char* name, const char** a) override {
    if (std::strcmp(name, "row") == 0) {
      if (const char* r = Attribute(a, "r")) {
        char* end = nullptr;
        unsigned long v = std::strtoul(r, &end, 10);
        // Row numbers are 1-based, so 0 is refused; an empty attribute also parses as 0 and ends
        // here.
        if (*end || v == 0 || v > limits_.rows) return fail(kDamaged);
        row_ = std::uint32_t(v - 1);
      } else {
        // A row without a number follows the one before it, or is the first.
        row_ = haveRow_ ? row_ + 1 : 0;
      }
      haveRow_ = true;
      column_ = 0;
      haveColumn_ = false;
    } else if (std::strcmp(name, "c") == 0) {
      if (const char* r = Attribute(a, "r")) {
        // The cell's own reference sets its row as well as its column, whatever the enclosing row
        // said.
        if (!Reference(r, limits_, cellRow_, cellColumn_)) return fail(kDamaged);
      } else {
        cellRow_ = haveRow_ ? row_ : 0;
        // An unnumbered cell follows the last one in its row: after C1 it lands in column index 3.
        cellColumn_ = haveColumn_ ? column_ + 1 : 0;
        if (cellColumn_ >= limits_.columns) return fail(kDamaged);
      }
      column_ = cellColumn_;
      haveColumn_ = true;
      const char* t = Attribute(a, "t");
      // A cell without a type is a number.
      type_ = t ? t : "n";
      value_.clear();
      inCell_ = true;
      haveValue_ = false;
    } else if (inCell_ && (std::strcmp(name, "v") == 0 ||
                           (std::strcmp(name, "t") == 0 && type_ == "inlineStr"))) {
      inValue_ = true;
      haveValue_ = true;
    }
  }
  void end(const char* name) override {
    if (std::strcmp(name, "v") == 0 || std::strcmp(name, "t") == 0) inValue_ = false;
    if (std::strcmp(name, "c") != 0 || !inCell_) return;
    inCell_ = false;
    // A cell that had no value element, for example one with styling alone, is not stored.
    if (!haveValue_) return;
    Cell cell;
    if (type_ == "s") {
      char* end = nullptr;
      unsigned long i = std::strtoul(value_.c_str(), &end, 10);
      // strtoul turns an empty string into 0 with nothing left over, which would pass as the first
      // string, so emptiness is tested by itself.
      if (value_.empty() || *end || i >= strings_.size()) return fail(kDamaged);
      cell.type = 4;
      cell.text = FromUtf8(strings_[i]);
    } else if (type_ == "inlineStr" || type_ == "str" || type_ == "e") {
      cell.type = 4;
      cell.text = FromUtf8(value_);
    } else if (type_ == "b") {
      cell.type = 2;
      cell.integer = value_ == "1" ? 1 : 0;
      cell.number = cell.integer;
    } else {
      // The decimal sign is fixed as a point here, whatever the Windows setting.
      Classify(value_, '.', cell);
      if (cell.type == 4) return fail(kDamaged);  // a number that is none
    }
    if (cell.type == 4 && cell.text.empty()) return;
    if (Error e = sheet_.put(cellRow_, cellColumn_, std::move(cell), limits_)) fail(e);
  }
  void chars(const char* s, int n) override {
    if (inValue_ && value_.size() < 4096) value_.append(s, n);
  }

 private:
  const std::vector<std::string>& strings_;
  Sheet& sheet_;
  std::uint32_t row_ = 0, column_ = 0, cellRow_ = 0, cellColumn_ = 0;
  // These flags tell "index 0" from "none seen yet", which the indexes alone cannot.
  bool haveRow_ = false, haveColumn_ = false, inCell_ = false, inValue_ = false,
       haveValue_ = false;
  std::string type_, value_;
};

// Streams one part of the zip into a parser; kFormat (or missing) when the
// part is not there.
Error ReadPart(unzFile zip, const std::string& name, Parser& parser, const Limits& limits,
               bool* missing = nullptr) {
  if (unzLocateFile(zip, name.c_str(), 0) != UNZ_OK) {
    if (missing) *missing = true;
    return kFormat;
  }
  if (unzOpenCurrentFile(zip) != UNZ_OK) return kDamaged;
  std::unique_ptr<char[]> buffer(new char[65536]);
  std::uint64_t total = 0;
  Error result = kOk;
  for (;;) {
    int n = unzReadCurrentFile(zip, buffer.get(), 65536);
    if (n < 0) {
      result = kDamaged;
      break;
    }
    total += unsigned(n);
    // The count is of bytes really inflated, not of a size the zip declares, and it is tested
    // before the parser sees the piece.
    if (total > limits.partBytes) {
      result = kTooLarge;
      break;
    }
    // The empty read at the end is fed as well, as the last piece, so that expat can refuse a
    // document that breaks off.
    if (!parser.feed(buffer.get(), n, n == 0)) {
      result = parser.error();
      break;
    }
    if (n == 0) break;
  }
  // A bad CRC shows at the close.
  if (unzCloseCurrentFile(zip) != UNZ_OK && result == kOk) result = kDamaged;
  return result;
}

// A relationship target against the folder "xl/".
std::string Resolve(const std::string& target) {
  // A leading slash means the root of the zip: "/xl/worksheets/first.xml" loses its slash, while
  // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
  std::string path = target.empty() || target[0] != '/' ? "xl/" + target : target.substr(1);
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(at, slash - at);
    if (part == "..") {
      // A ".." above the root is dropped, so the path cannot climb out.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

}  // namespace

// Follows the chain from the workbook to the first sheet's id, from there to its target, then
// reads the strings and last the sheet. Cells are stored while the part streams, so after an error
// the sheet may be partly filled.
Error ReadWorkbook(zlib_filefunc64_def* functions, const char* name, Sheet& sheet,
                   const Limits& limits) {
  unzFile zip = unzOpen2_64(name, functions);
  if (!zip) return kDamaged;
  struct Closer {
    unzFile z;
    ~Closer() { unzClose(z); }
  } closer{zip};
  WorkbookParser workbook(limits);
  bool missing = false;
  // A zip without this part is no workbook, hence kFormat. Once it is found, a missing
  // relationship or sheet part counts as damage instead.
  if (Error e = ReadPart(zip, "xl/workbook.xml", workbook, limits, &missing))
    return missing ? kFormat : e;
  if (workbook.id.empty()) return kDamaged;
  RelsParser rels(limits, workbook.id);
  if (Error e = ReadPart(zip, "xl/_rels/workbook.xml.rels", rels, limits))
    return e == kFormat ? kDamaged : e;
  if (rels.target.empty()) return kDamaged;
  std::vector<std::string> strings;
  StringsParser shared(limits, strings);
  missing = false;
  // A workbook may lack this part. The list is then empty, and a cell that refers to a shared
  // string fails the index test.
  if (Error e = ReadPart(zip, "xl/sharedStrings.xml", shared, limits, &missing))
    if (!missing) return e;
  SheetParser part(limits, strings, sheet);
  if (Error e = ReadPart(zip, Resolve(rels.target), part, limits))
    return e == kFormat ? kDamaged : e;
  return kOk;
}

Error ReadSheetPart(std::string_view xml, const std::vector<std::string>& strings, Sheet& sheet,
                    const Limits& limits) {
  if (xml.size() > limits.partBytes) return kTooLarge;
  SheetParser part(limits, strings, sheet);
  // In pieces, as the zip gives them.
  for (std::size_t at = 0; at < xml.size(); at += 4096) {
    std::size_t n = std::min<std::size_t>(4096, xml.size() - at);
    if (!part.feed(xml.data() + at, int(n), false)) return part.error();
  }
  // The empty last piece ends the document; empty input fails here, having no root element.
  if (!part.feed("", 0, true)) return part.error();
  return kOk;
}

}  // namespace sheetfile
