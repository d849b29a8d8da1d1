// The rich text library on a graph label and on long texts: validation, a
// read with a text state and a callback that counts events (against a
// minimal tokenizer of the same subset without callbacks or states), and the
// edits a graph text goes through.
#include <benchmark/benchmark.h>
#include <texlo.h>

#include <cstring>
#include <string>

namespace {

// A label of exactly 511 characters (or the length given) with 20 groups
// and 60 control words, in three faces.
std::string Label(size_t length = 511) {
  std::string words;
  for (int i = 0; i < 20; ++i) {
    words += "{\\fs" + std::to_string(20 + i) + " \\b ";
    words += "#}\\i0 #";
    words += (i % 2) ? "\\up3 #" : "\\f" + std::to_string(i / 2 % 3) + " #";
  }
  // Spread plain characters over the 60 places marked # to reach 511.
  const size_t marks = 60;
  const size_t fill = length - (words.size() - marks);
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

// The edits, each on a fresh copy of a label in a buffer of capacity + 1.
template <typename Edit>
void RunEdit(benchmark::State& state, const std::string& label, size_t bytes, Edit edit) {
  std::string text(bytes, '\0');
  for (auto _ : state) {
    std::memcpy(text.data(), label.c_str(), label.size() + 1);
    if (edit(text.data()) != 0) {
      state.SkipWithError("the edit failed");
      break;
    }
  }
}

void BM_RewriteString(benchmark::State& state) {
  RunEdit(state, TextFor(0), 512,
          [](char* t) { return RTFREWRITESTRING(t, 511, RTFREWRITEALLCALLBACK, nullptr, 0); });
}

// Bold over 100 characters in the middle of the label; the wrapped text is
// longer than 511 characters, so it is made in a larger buffer.
void BM_WrapInBold(benchmark::State& state) {
  const WORD middle = RTFSTRLEN(TextFor(0).c_str()) / 2;
  RunEdit(state, TextFor(0), 1024, [middle](char* t) {
    return RTFSELECTIVEINSERTREWRITE(t, 1023, middle - 50, middle + 50, RTFE_BOLD, 1, 0);
  });
}

// Five characters into a label that leaves room for them in the fixed
// capacity of 511.
void BM_InsertPlainText(benchmark::State& state) {
  static const std::string label = Label(506);
  RunEdit(state, label, 512, [](char* t) { return RTFINSERTPLAINTEXT(t, 40, 40, "12345"); });
}

void BM_Substring(benchmark::State& state) {
  const std::string& label = TextFor(0);
  char out[512];
  for (auto _ : state) benchmark::DoNotOptimize(RTFSUBSTR(out, label.c_str(), 20, 120));
}

// A 32,000-character text read and written whole.
void BM_ReadAndWrite32000(benchmark::State& state) {
  const std::string& label = TextFor(0);
  std::string text;
  while (text.size() + label.size() <= 32000) text += label;
  std::string buffer(32768, '\0');
  for (auto _ : state) {
    RTFOutputState out;
    RTFINITWRITESTATE(&out, buffer.data(), 32767);
    benchmark::DoNotOptimize(
        _RTFREADANDWRITE(&out, text.c_str(), RTFREWRITEALLCALLBACK, nullptr, 0));
  }
  SetBytes(state, text);
}

BENCHMARK(BM_RewriteString);
BENCHMARK(BM_WrapInBold);
BENCHMARK(BM_InsertPlainText);
BENCHMARK(BM_Substring);
BENCHMARK(BM_ReadAndWrite32000);

// Measuring and drawing on a 96-dpi memory DC mapped 1000 units per inch.
struct Page {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  RTFFontTable fonts;
  RTFColorTable colors;
  RTFTextState ts;
  Page() {
    dc = CreateCompatibleDC(HDC());
    bitmap = CreateBitmap(800, 400, 1, 24, nullptr);
    old = SelectObject(dc, bitmap);
    SetMapMode(dc, MM_HIENGLISH);
    RTFCLEARFONTTABLE(&fonts);
    RTFCLEARCOLORTABLE(&colors);
    RTFRESETTEXTSTATE(&ts);
    RTFSETTEXTSTATEFONTTABLE(&ts, &fonts);
    RTFSETTEXTSTATECOLORTABLE(&ts, &colors);
    RTFSETTEXTSTATEFONT(&ts, 16, "Times New Roman");
    RTFSETTEXTSTATEFONT(&ts, 48, "Courier New");
    RTFSETTEXTSTATEFONT(&ts, 32, "Arial");
    RTFSETTEXTSTATEFONTSIZE(&ts, 20);
  }
  ~Page() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

void BM_ExtentsOfLabel(benchmark::State& state) {
  Page page;
  const std::string& label = TextFor(0);
  for (auto _ : state) {
    POINT start;
    RTFExtentMetrics m;
    benchmark::DoNotOptimize(RTFGETEXTENTSEX(page.dc, HDC(), POINT{100, -100}, label.c_str(), 0,
                                             &page.ts, 0, &m, nullptr, nullptr, &start));
  }
}

// The same without a cache level: every run makes and deletes its font.
void BM_ExtentsOfLabelUncached(benchmark::State& state) {
  Page page;
  const std::string& label = TextFor(0);
  for (auto _ : state) {
    RTFExtentMetrics m;
    benchmark::DoNotOptimize(RTFGETEXTENTMETRICSEX(page.dc, HDC(), label.c_str(), &page.ts, 0, &m));
  }
}

void BM_FiftyTickLabels(benchmark::State& state) {
  Page page;
  for (auto _ : state)
    for (int i = 0; i < 50; ++i) {
      POINT start;
      RECT rect;
      benchmark::DoNotOptimize(RTFGETEXTENTSEX(page.dc, HDC(), POINT{100 * i, -100},
                                               "1.5x10{\\up 3}", 0x0303, &page.ts, 0, nullptr,
                                               &rect, nullptr, &start));
    }
}

void BM_RenderLabel(benchmark::State& state) {
  Page page;
  HDC ic = state.range(0) ? CreateIC("PDFPRINT", "PDF Printer", "PDF:", nullptr) : HDC();
  if (state.range(0) && !ic) {
    state.SkipWithError("pdfprint.drv is not in PEXAL_MODULE_PATH");
    return;
  }
  if (ic) SetMapMode(ic, MM_HIENGLISH);
  const std::string& label = TextFor(0);
  for (auto _ : state)
    benchmark::DoNotOptimize(RTFRENDEREX(page.dc, ic, POINT{100, -200}, label.c_str(), 0x0300,
                                         &page.ts, nullptr, nullptr, nullptr, 0));
  if (ic) DeleteDC(ic);
}

BENCHMARK(BM_ExtentsOfLabel);
BENCHMARK(BM_ExtentsOfLabelUncached);
BENCHMARK(BM_FiftyTickLabels);
// Argument 1: with the PDF printer's 300-dpi information context.
BENCHMARK(BM_RenderLabel)->Arg(0)->Arg(1);

// Argument 0 is the 511-character label, 1 the 1 MB text.
BENCHMARK(BM_Validate)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadWithState)->Arg(0)->Arg(1);
BENCHMARK(BM_BaselineTokenizer)->Arg(0)->Arg(1);

}  // namespace
