// The editing operations on arbitrary text. The input is four parameter
// bytes (from, to, the word of a wrap and its number, the length of an
// inserted text), that many bytes of inserted text, and the text itself, cut
// at 511 characters. Whenever the text reads, every edit that succeeds gives
// a text that reads, keeps the plain characters it should, gives every
// character the formatting it should, and is its own rewrite. No block is
// left and nothing is written past any buffer.
#include <memcheck.h>
#include <texlo.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint8_t* g_input;
size_t g_inputSize;

// A broken check names its line and the input before it stops the run.
[[noreturn]] void Fail(int line) {
  std::fprintf(stderr, "check failed at line %d on the input:", line);
  for (size_t i = 0; i < g_inputSize; ++i) std::fprintf(stderr, " %02x", g_input[i]);
  std::fprintf(stderr, "\n");
  __builtin_trap();
}

#define CHECK(x)             \
  do {                       \
    if (!(x)) Fail(__LINE__); \
  } while (0)

struct Format {
  WORD style;
  short offset;
  short size;
  bool operator==(const Format&) const = default;
};

struct Record {
  std::string chars;
  std::vector<Format> formats;
};

// Applies each formatting event to the text-state copy of its group and
// notes every plain character with the formatting it has.
short CALLBACK RecordFormat(RTFReadState* rs, RTFOutputState*, RTFTextState* ts, short code,
                            LONG param, LPVOID userData) {
  auto* record = static_cast<Record*>(userData);
  switch (code) {
    case RTFE_CHAR:
      record->chars += static_cast<char>(param);
      record->formats.push_back({ts->style, ts->offset, ts->fontSize});
      break;
    case RTFE_BOLD:
      RTFSETTEXTSTATEBOLD(ts, static_cast<short>(param != 0));
      break;
    case RTFE_ITALIC:
      RTFSETTEXTSTATEITALIC(ts, static_cast<short>(param != 0));
      break;
    case RTFE_UNDERLINE:
      RTFSETTEXTSTATEUNDERLINE(ts, static_cast<short>(param != 0));
      break;
    case RTFE_UP:
      ts->offset = static_cast<short>(param);
      break;
    case RTFE_DOWN:
      ts->offset = static_cast<short>(-param);
      break;
    case RTFE_FONTSIZE:
      ts->fontSize = static_cast<short>(param);
      break;
  }
  return RTFDEFREADPROC(rs, code, param);
}

bool Read(const char* text, Record* record) {
  RTFTextState root;
  RTFRESETTEXTSTATE(&root);
  RTFReadState rs;
  RTFINITREADSTATE(&rs, text, RecordFormat, record, 0);
  return RTFREAD(&rs, nullptr, &root) == 0;
}

// A 512-byte text buffer with guard bytes behind it.
struct Buffer {
  static constexpr size_t kGuard = 32;
  char bytes[512 + kGuard];
  explicit Buffer(const std::string& text) {
    std::memset(bytes, 0xA5, sizeof bytes);
    std::memcpy(bytes, text.c_str(), text.size() + 1);
  }
  char* data() { return bytes; }
  void CheckGuard() const {
    for (size_t i = 512; i < sizeof bytes; ++i) CHECK(static_cast<unsigned char>(bytes[i]) == 0xA5);
  }
};

bool InSet(short r) {
  return r == 0 || r == RTFERR_NOROOM || r == RTFERR_BRACES || r == RTFERR_CHARSET ||
         r == RTFERR_SYNTAX || r == RTFERR_NOMEMORY;
}

// A successful edit's text reads, and rewriting it changes nothing.
void CheckStable(const char* text) {
  CHECK(RTFVALIDATETEXT(text, 0) == 0);
  Buffer again(text);
  CHECK(RTFREWRITESTRING(again.data(), 511, RTFREWRITEALLCALLBACK, nullptr, 0) == 0);
  if (std::strcmp(again.data(), text)) std::fprintf(stderr, "[%s] [%s]\n", text, again.data());
  CHECK(std::strcmp(again.data(), text) == 0);
  again.CheckGuard();
}

std::string Plain(const char* text) {
  Record r;
  CHECK(Read(text, &r));
  return r.chars;
}

const short kWords[] = {RTFE_BOLD, RTFE_ITALIC, RTFE_UNDERLINE, RTFE_UP, RTFE_DOWN, RTFE_FONTSIZE};

void CheckWrap(const std::string& text, const Record& old, WORD from, WORD to, short code,
               short param) {
  Buffer b(text);
  const short r = RTFSELECTIVEINSERTREWRITE(b.data(), 511, from, to, code, param, 0);
  b.CheckGuard();
  CHECK(InSet(r));
  if (r) {
    CHECK(std::strcmp(b.data(), text.c_str()) == 0);
    return;
  }
  CheckStable(b.data());
  Record now;
  CHECK(Read(b.data(), &now));
  CHECK(now.chars == old.chars);
  for (size_t i = 0; i < old.formats.size(); ++i) {
    Format expected = old.formats[i];
    if (i >= from && i < to) {
      switch (code) {
        case RTFE_BOLD: expected.style |= RTFS_BOLD; break;
        case RTFE_ITALIC: expected.style |= RTFS_ITALIC; break;
        case RTFE_UNDERLINE: expected.style |= RTFS_UNDERLINE; break;
        case RTFE_UP: expected.offset = param; break;
        case RTFE_DOWN: expected.offset = static_cast<short>(-param); break;
        case RTFE_FONTSIZE: expected.size = param; break;
      }
    }
    CHECK(now.formats[i] == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  g_input = data;
  g_inputSize = size;
  const DWORD mark = MCCHECKPOINT();
  const size_t insertedLength = data[3] % 16;
  if (size < 4 + insertedLength) return 0;
  std::string inserted(reinterpret_cast<const char*>(data + 4), insertedLength);
  inserted = inserted.c_str();
  std::string text(reinterpret_cast<const char*>(data + 4 + insertedLength),
                   size - 4 - insertedLength);
  text = text.c_str();
  if (text.size() > 511) text.resize(511);
  // A text whose own read fails (validation skips the tables a callback's
  // read looks into) is refused by every edit; only texts that read go on.
  Record old;
  if (!Read(text.c_str(), &old)) {
    CHECK(MCREPORTLEAKS(mark) == 0);
    return 0;
  }
  const size_t n = old.chars.size();
  const WORD from = static_cast<WORD>(data[0] % (n + 3));
  const WORD to = static_cast<WORD>(data[1] % (n + 3));
  const short word = kWords[(data[2] & 0x7F) % 6];
  const short param = static_cast<short>(2 + data[2] % 40);

  // A rewrite keeps the plain text and is its own rewrite.
  {
    Buffer b(text);
    const short r = RTFREWRITESTRING(b.data(), 511, RTFREWRITEALLCALLBACK, nullptr, 0);
    b.CheckGuard();
    CHECK(r == 0 || r == RTFERR_NOROOM);
    if (r == 0) {
      CheckStable(b.data());
      CHECK(Plain(b.data()) == old.chars);
    } else {
      CHECK(b.data() == text);
    }
  }

  CheckWrap(text, old, from, to, word, word == RTFE_BOLD || word == RTFE_ITALIC ||
                                               word == RTFE_UNDERLINE
                                           ? 1
                                           : param);

  // Removing a word from a range.
  {
    Buffer b(text);
    const short r = RTFEXCLUSIVESELECTIVEREWRITE(b.data(), 511, from, to, word, 0);
    b.CheckGuard();
    CHECK(InSet(r));
    if (r == 0) {
      CheckStable(b.data());
      CHECK(Plain(b.data()) == old.chars);
    }
  }

  // Replacing a range by plain text: the plain characters before, the
  // inserted ones, the ones after. A raw 0x08 or 0x0B is a paragraph mark
  // once written, so the inserted text has none.
  {
    std::string plain = inserted;
    for (char& c : plain)
      if (c == 0x08 || c == 0x0B) c = '.';
    Buffer b(text);
    const short r = RTFINSERTPLAINTEXT(b.data(), from, to, plain.c_str());
    b.CheckGuard();
    CHECK(r == 0 || r == RTFERR_NOROOM);
    if (r == 0) {
      CheckStable(b.data());
      std::string expected = old.chars;
      if (from <= n + 1) {
        const size_t lo = from < n ? from : n;
        size_t hi = to > from ? (to < n ? to : n) : lo;
        if (hi < lo) hi = lo;
        expected = old.chars.substr(0, lo) + plain + old.chars.substr(hi);
      }
      CHECK(Plain(b.data()) == expected);
    } else {
      CHECK(b.data() == text);
    }
  }

  // Replacing a range by a rich fragment.
  {
    Buffer b(text);
    const short r = RTFINSERTRTFTEXT(b.data(), from, to, inserted.c_str(), nullptr, 0);
    b.CheckGuard();
    CHECK(InSet(r));
    if (r == 0)
      CheckStable(b.data());
    else
      CHECK(b.data() == text);
  }

  // Substrings are the slice of the plain text.
  {
    const std::string slice =
        from < to && from < n ? old.chars.substr(from, (to < n ? to : n) - from) : std::string();
    Buffer rich(""), plain("");
    if (RTFSUBSTR(rich.data(), text.c_str(), from, to)) {
      CHECK(RTFVALIDATETEXT(rich.data(), 0) == 0);
      CHECK(Plain(rich.data()) == slice);
    }
    if (RTFPLAINTEXTSUBSTR(plain.data(), text.c_str(), from, to)) CHECK(Plain(plain.data()) == slice);
    rich.CheckGuard();
    plain.CheckGuard();
  }

  CHECK(MCREPORTLEAKS(mark) == 0);
  return 0;
}
