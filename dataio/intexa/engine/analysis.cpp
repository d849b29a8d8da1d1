// The analysis of a text file: sampled lines make a histogram of occupied
// character columns and counts of candidate delimiters; the histogram
// becomes a column model, and fixed rules give the verdict.
#include <algorithm>
#include <cctype>
#include <vector>

#include "intexa_engine.h"

namespace intexa {
namespace {

// Judges the format of a text file from a sample of its lines. AnalyzeASCIIFile has Line pass each
// sampled character to Count, which gathers a histogram by column and delimiter totals in one
// Analysis. AnalyzeBuffer turns that histogram into a column model and a field count, and
// ASCIIVerdict weighs the totals against that count. They run in this order because each needs
// what the one before it left.
bool IsWhite(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void Count(Analysis* a, int c, DWORD column) {
  if (c == 0) c = ' ';
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (!IsWhite(c) && (c < 32 || c >= 127) && !letter) {
    ++a->nonAscii;
    return;
  }
  // Columns past the histogram are ignored, for delimiters as well; non-ASCII bytes were counted
  // above wherever they stand.
  if (column >= DWORD(kHistogramColumns)) return;
  if (!IsWhite(c) && c != ',' && c != '"' && c != '*') {
    // A byte is enough: a line adds at most 1 to a column, and at most 255 lines are sampled.
    ++a->histogram[column];
  } else if (c == ' ') {
    ++a->spaces;
  } else if (c == ',') {
    ++a->commas;
  } else {
    ++a->others;
    for (int i = 0; i < a->candidateCount; ++i)
      if (a->candidates[i] == char(c)) {
        ++a->candidateCounts[i];
        return;
      }
    if (a->candidateCount < kMaxCandidates) {
      a->candidates[a->candidateCount] = char(c);
      a->candidateCounts[a->candidateCount++] = 1;
    }
  }
}

// Reads one line, counting it when it is sampled; false at the end.
bool Line(ByteSource& in, Analysis* a, bool sample) {
  int c = in.Get();
  if (c < 0) return false;
  DWORD column = 0;
  for (; c >= 0 && c != '\r' && c != '\n'; c = in.Get(), ++column)
    if (sample) Count(a, c, column);
  if (c == '\r' || c == '\n') {
    const int next = in.Peek();
    // Takes the second half of a CR LF or LF CR pair, which would otherwise count as an empty
    // line.
    if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) in.Get();
  }
  ++a->read;
  if (sample) {
    ++a->sampled;
    a->widest = std::max(a->widest, column);
  }
  return true;
}

struct Field {
  int start, end;
};

}  // namespace

WORD AnalyzeASCIIFile(ByteSource& in, DWORD firstRow, DWORD lastRow, Analysis* out,
                      ProgressProc progress, void* context) {
  *out = Analysis{};
  if (firstRow > 1 && !SkipLines(in, firstRow - 1)) return kAnalysisFailed;
  // A last row before the first gives 0 rows, hence no sample and kAnalysisFailed.
  const DWORD rows = lastRow ? (lastRow >= firstRow ? lastRow - firstRow + 1 : 0) : 0xFFFFFFFF;
  // Every line of the first 50, then one in eleven.
  for (DWORD line = 0; line < rows && out->sampled < DWORD(kMaxSampled); ++line) {
    // After the first 50 lines come indexes 50, 61, 72 and so on, so 255 samples are reached
    // within 2295 lines.
    const bool sample = line < 50 || (line - 50) % 11 == 0;
    const DWORD before = out->sampled;
    if (!Line(in, out, sample)) break;
    // Comparing with the earlier count avoids repeated calls while unsampled lines pass.
    if (out->sampled != before && out->sampled % 5 == 0 && progress) {
      const DWORD size = in.Size();
      // Widened, since a position above some 42 MB times 100 overflows 32 bits.
      const WORD byFile = size ? WORD((unsigned long long)in.Position() * 100 / size) : 0;
      const WORD byCount = WORD(out->sampled * 100 / kMaxSampled);
      if (progress(context, out->sampled, std::min<WORD>(100, std::max(byFile, byCount))))
        return kCancelled;
    }
  }
  out->width = WORD(std::min<DWORD>(out->widest + 7, kMaxWidth));
  int best = -1;
  for (int i = 0; i < out->candidateCount; ++i)
    if (best < 0 || out->candidateCounts[i] > out->candidateCounts[best]) best = i;
  out->delimiter = best >= 0 ? out->candidates[best] : 0;
  if (!out->sampled || out->nonAscii > out->read) return kAnalysisFailed;
  return 0;
}

WORD AnalyzeBuffer(Analysis* a) {
  const int width = a->width;
  std::string m(size_t(width), ' ');
  // Columns outside the histogram count as empty, which makes c - 1 and c - 2 harmless at the left
  // edge.
  auto count = [&](int c) { return c >= 0 && c < kHistogramColumns ? int(a->histogram[c]) : 0; };
  bool inField = false, settled = false;  // settled: a fall or level since the last rise
  int start = 0, peak = 0;
  for (int c = 0; c < width; ++c) {
    const int h = count(c), prev = count(c - 1);
    if (!inField) {
      if (h) {
        m[size_t(c)] = '[';
        inField = true;
        start = c;
        peak = h;
        settled = false;
      }
      continue;
    }
    if (!h) {
      m[size_t(c - 1)] = c - 1 == start ? '|' : ']';
      inField = false;
      continue;
    }
    m[size_t(c)] = '-';
    if (h > prev && settled && prev * 8 < peak) {
      // A valley below an eighth of the peak: a new field begins at the
      // side of the valley the steeper change points to.
      const int change = (h - prev) + (prev - count(c - 2));
      // Counts 20, 20, 2, 18: at the 18, the change is 16 - 18 = -2, so the new field begins at
      // the 2. With 25 instead of 18 it is 23 - 18 = 5, and the field begins at the 25.
      const int at = change > 0 ? c : c - 1;
      m[size_t(at - 1)] = at - 1 == start ? '|' : ']';
      m[size_t(at)] = '[';
      start = at;
      peak = at == c ? h : std::max(prev, h);
      settled = false;
      continue;
    }
    if (h <= prev) settled = true;
    if (h > prev) settled = false;
    peak = std::max(peak, h);
  }
  // Closes a field that is still open at the last column.
  if (width > 0) {
    char& last = m[size_t(width - 1)];
    if (last == '-') last = ']';
    if (last == '[') last = '|';
  }
  // The fields found, then shared out so that the model covers every column.
  std::vector<Field> fields;
  for (int c = 0; c < width; ++c) {
    if (m[size_t(c)] == '|') fields.push_back({c, c});
    if (m[size_t(c)] == '[') fields.push_back({c, c});
    if ((m[size_t(c)] == ']' || m[size_t(c)] == '-') && !fields.empty()) fields.back().end = c;
  }
  a->fields = WORD(fields.size());
  if (fields.empty()) {
    a->model = m;
    return kNoFields;
  }
  fields.front().start = 0;
  for (size_t i = 0; i + 1 < fields.size(); ++i) {
    const int e = fields[i].end, s = fields[i + 1].start;
    // The left field gets half the gap, rounded down: with an end of 4 and a next start of 10, it
    // now ends at 6 and the next starts at 7.
    fields[i].end = e + (s - e - 1) / 2;
    fields[i + 1].start = fields[i].end + 1;
  }
  fields.back().end = width - 1;
  for (const Field& f : fields) {
    if (f.start == f.end) {
      m[size_t(f.start)] = '|';
      continue;
    }
    m[size_t(f.start)] = '[';
    for (int c = f.start + 1; c < f.end; ++c) m[size_t(c)] = '-';
    m[size_t(f.end)] = ']';
  }
  a->model = m;
  return 0;
}

WORD ASCIIVerdict(DWORD fields, DWORD width, DWORD lines, DWORD commas, DWORD spaces,
                  DWORD others, Verdict* out) {
  if (!out || fields < 1 || width < 2 || lines < 1) return kBadParameters;
  // The separators expected if every line had one between neighbouring fields: 4 fields in 100
  // lines need 300.
  const DWORD d = (fields - 1) * lines;
  if (commas > others) {
    if (commas > 0 && commas >= d) {
      *out = Verdict::Comma;
      return 0;
    }
  } else if (others > 0 && others >= d) {
    *out = Verdict::Delimiter;
    return 0;
  }
  // Average width of a field without spaces: width 80, 1000 spaces in 100 lines and 4 fields give
  // (80 - 10) / 4 = 17, so Fixed.
  if ((width - spaces / lines) / fields < 25)
    *out = Verdict::Fixed;
  else if (spaces > commas && spaces > others)
    *out = Verdict::WhiteSpaced;
  else
    *out = Verdict::Undecided;
  return 0;
}

}  // namespace intexa
