// The rich text reader on a graph label and on a long text: validation, and a
// read with a text state and a callback that counts events, against a
// minimal tokenizer of the same subset without callbacks or states.
#include <benchmark/benchmark.h>
#include <texlo.h>

#include <string>

namespace {

// A label of exactly 511 characters with 20 groups and 60 control words.
std::string Label() {
  std::string words;
  for (int i = 0; i < 20; ++i) {
    words += "{\\fs" + std::to_string(20 + i) + " \\b ";
    words += "#}\\i0 #";
    words += (i % 2) ? "\\up3 #" : "\\cf0 #";
  }
  // Spread plain characters over the 60 places marked # to reach 511.
  const size_t marks = 60;
  const size_t fill = 511 - (words.size() - marks);
  std::string out;
  size_t placed = 0, seen = 0;
  for (char c : words) {
    if (c != '#') {
      out += c;
      continue;
    }
    const size_t upTo = fill * (++seen) / marks;
    for (; placed < upTo; ++placed) out += static_cast<char>('a' + placed % 26);
  }
  return out;
}

std::string LongText() {
  const std::string label = Label();
  std::string out;
  while (out.size() + label.size() <= (1u << 20)) out += label;
  return out;
}

const std::string& TextFor(int which) {
  static const std::string label = Label();
  static const std::string big = LongText();
  return which == 0 ? label : big;
}

short CALLBACK CountEvent(RTFReadState* rs, RTFOutputState*, RTFTextState*, short code, LONG param,
                          LPVOID userData) {
  ++*static_cast<long*>(userData);
  return RTFDEFREADPROC(rs, code, param);
}

bool Letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The same subset by hand: braces, words with their number and one blank,
// symbols and plain characters, counted.
long Tokenize(const char* p) {
  long tokens = 0;
  int depth = 0;
  for (;;) {
    const unsigned char c = *p++;
    if (c == 0) return depth ? -2 : tokens;
    ++tokens;
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth < 0) return -2;
    } else if (c == '\\') {
      if (!Letter(*p)) {
        if (*p) ++p;
        continue;
      }
      while (Letter(*p)) ++p;
      if (*p == '-' || Digit(*p)) ++p;
      while (Digit(*p)) ++p;
      if (*p == ' ') ++p;
    }
  }
}

void SetBytes(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void BM_Validate(benchmark::State& state) {
  const std::string& text = TextFor(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RTFVALIDATETEXT(text.c_str(), 0));
  SetBytes(state, text);
}

void BM_ReadWithState(benchmark::State& state) {
  const std::string& text = TextFor(static_cast<int>(state.range(0)));
  RTFFontTable fonts;
  RTFColorTable colors;
  RTFTextState ts;
  for (auto _ : state) {
    RTFCLEARFONTTABLE(&fonts);
    RTFCLEARCOLORTABLE(&colors);
    RTFRESETTEXTSTATE(&ts);
    RTFSETTEXTSTATEFONTTABLE(&ts, &fonts);
    RTFSETTEXTSTATECOLORTABLE(&ts, &colors);
    long events = 0;
    RTFReadState rs;
    RTFINITREADSTATE(&rs, text.c_str(), CountEvent, &events, 0);
    benchmark::DoNotOptimize(RTFREAD(&rs, nullptr, &ts));
    benchmark::DoNotOptimize(events);
  }
  SetBytes(state, text);
}

void BM_BaselineTokenizer(benchmark::State& state) {
  const std::string& text = TextFor(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Tokenize(text.c_str()));
  SetBytes(state, text);
}

// Argument 0 is the 511-character label, 1 the 1 MB text.
BENCHMARK(BM_Validate)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadWithState)->Arg(0)->Arg(1);
BENCHMARK(BM_BaselineTokenizer)->Arg(0)->Arg(1);

}  // namespace
