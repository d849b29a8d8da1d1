// The ASCII import engine: no windows, only bytes. It samples a text file
// and proposes its format (the column histogram, the field model and the
// verdict), and splits lines into fields for a put callback, delimited or
// by a column model.
#ifndef INTEXA_ENGINE_H
#define INTEXA_ENGINE_H

#include <windows.h>

#include <string>

namespace intexa {

// Signal codes of the engine's failures.
constexpr WORD kBadParameters = 0x8801;
constexpr WORD kNoFields = 0x8882;
constexpr WORD kAnalysisFailed = 0x8886;
constexpr WORD kReadFailed = 0x8887;
// Not an error: the user cancelled in the progress box.
constexpr WORD kCancelled = 0x8808;

constexpr int kHistogramColumns = 254;
constexpr int kMaxWidth = 255;
constexpr int kMaxField = 79;
constexpr int kMaxViewLine = 255;
constexpr int kMaxSampled = 255;
constexpr int kMaxCandidates = 9;

// Bytes one at a time, with one of look-ahead. The bytes at hand are read
// without a call; a source refills its window when they run out.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte, or -1 at the end (-2 when reading failed).
  int Get() { return cur_ < end_ ? *cur_++ : Slow(true); }
  int Peek() { return cur_ < end_ ? *cur_ : Slow(false); }
  DWORD Position() const { return base_ + DWORD(cur_ - begin_); }
  virtual DWORD Size() const = 0;
  // Back to the start; false when that cannot be done.
  virtual bool Rewind() = 0;

 protected:
  // Makes the next bytes current: false at the end or on a failure.
  virtual bool Refill() = 0;
  void SetWindow(const unsigned char* begin, size_t size, DWORD base) {
    begin_ = cur_ = begin;
    end_ = begin + size;
    base_ = base;
  }
  bool failed_ = false;

 private:
  int Slow(bool take) {
    if (!Refill()) return failed_ ? -2 : -1;
    return take ? *cur_++ : *cur_;
  }
  const unsigned char* begin_ = nullptr;
  const unsigned char* cur_ = nullptr;
  const unsigned char* end_ = nullptr;
  DWORD base_ = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const char* data, size_t size)
      : data_(reinterpret_cast<const unsigned char*>(data)), size_(size) {
    SetWindow(data_, size_, 0);
  }
  DWORD Size() const override { return DWORD(size_); }
  bool Rewind() override {
    SetWindow(data_, size_, 0);
    return true;
  }

 protected:
  bool Refill() override { return false; }

 private:
  const unsigned char* data_;
  size_t size_;
};

// A file read through a 64 KB buffer: the logic stays a byte at a time
// without one platform read per byte.
class FileSource : public ByteSource {
 public:
  explicit FileSource(LPCSTR path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  bool ok() const { return file_ != HFILE_ERROR; }
  DWORD Size() const override { return size_; }
  bool Rewind() override;

 protected:
  bool Refill() override;

 private:
  HFILE file_ = HFILE_ERROR;
  std::string buffer_;
  DWORD size_ = 0;
  DWORD next_ = 0;  // the file offset of the next refill
};

// Reads one line (CR, LF, CR LF or LF CR ends it); at most size - 1
// characters are kept and the rest of a longer line is passed over. False
// at the end of the input.
bool ReadLine(ByteSource& in, char* buffer, size_t size);
// Passes over whole lines; false when the input ended first.
bool SkipLines(ByteSource& in, DWORD count);

// Progress: done and a percentage; true asks to stop.
typedef bool (*ProgressProc)(void* context, DWORD done, WORD percent);

struct Analysis {
  BYTE histogram[kHistogramColumns] = {};
  DWORD sampled = 0;   // lines sampled
  DWORD read = 0;      // lines read
  DWORD widest = 0;
  DWORD spaces = 0, commas = 0, others = 0;
  char candidates[kMaxCandidates] = {};
  DWORD candidateCounts[kMaxCandidates] = {};
  int candidateCount = 0;
  DWORD nonAscii = 0;
  WORD width = 0;       // widest + 7, at most 255
  char delimiter = 0;   // the most frequent candidate
  std::string model;    // one mark per character column
  WORD fields = 0;
};

// Samples the lines of rows first .. last (1-based; 0 as last: no end).
// 0, kAnalysisFailed, or kCancelled.
WORD AnalyzeASCIIFile(ByteSource& in, DWORD firstRow, DWORD lastRow, Analysis* out,
                      ProgressProc progress, void* context);
// The column model and the field count from the histogram; kNoFields.
WORD AnalyzeBuffer(Analysis* a);

enum class Verdict { Comma, Delimiter, Fixed, WhiteSpaced, Undecided };
// kBadParameters for no field, a width below 2 or no line.
WORD ASCIIVerdict(DWORD fields, DWORD width, DWORD lines, DWORD commas, DWORD spaces,
                  DWORD others, Verdict* out);

// Where a field goes: the row within the portion (0 first) and the field's
// index within the column range (0 first); 0 to go on, else a code that
// stops the load and is returned.
typedef WORD (*PutProc)(void* context, DWORD row, DWORD column, const char* text);

struct Portion {
  DWORD firstRow = 1, lastRow = 0;        // lines; 0 as last: to the end
  DWORD firstColumn = 1, lastColumn = 0;  // fields; 0 as last: every one
};

// Any of the delimiters ends a field; a space at a field's start is
// dropped, so runs of spaces make no empty fields.
WORD LoadDelimited(ByteSource& in, const std::string& delimiters, const Portion& portion,
                   PutProc put, void* putContext, ProgressProc progress, void* context);
// Fields by the column model: "[" or "-" after an end starts one, "]" or
// "|" takes its character and ends it.
WORD LoadFixed(ByteSource& in, const std::string& model, const Portion& portion, PutProc put,
               void* putContext, ProgressProc progress, void* context);

}  // namespace intexa

#endif  // INTEXA_ENGINE_H
