// The kit's byte sources and sinks over the platform's DOS file calls.
#ifndef IMAGEKIT_MANAGER_FILE_IO_H
#define IMAGEKIT_MANAGER_FILE_IO_H

#include "core/byte_io.h"

#include <windows.h>

#include <string>

namespace imagekit {

// Reads an open file; the file stays the caller's.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(HFILE file) : file_(file) {}
  // Reads the file's size; false when the file cannot be measured.
  bool Measure();
  int64_t Read(void* dst, size_t n) override;
  bool Seek(uint64_t pos) override;
  uint64_t Tell() const override { return pos_; }
  uint64_t Size() const override { return size_; }

 private:
  HFILE file_;
  uint64_t pos_ = 0;
  uint64_t size_ = 0;
};

// Writes a file through the platform's save (a temporary file renamed over
// the target when it is closed whole). The output is gathered in a global
// block and the file is created only when the first full block is written,
// so that a writer failing before its output (no memory) touches nothing;
// after that a writer fails only when a write fails, and a failed write
// makes the platform drop the save.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(std::string path) : path_(std::move(path)) {}
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // Allocates the block; false when there is no memory.
  bool Start();
  WriteStatus Write(const void* src, size_t n) override;
  // Writes what is left and closes the file; CannotCreate when the file
  // could not be created, WriteFailed when the save did not complete.
  WriteStatus Finish();
  bool createFailed() const { return createFailed_; }

 private:
  static constexpr size_t kBlockSize = 65536;
  WriteStatus Flush();
  WriteStatus Put(const uint8_t* p, size_t n);

  std::string path_;
  HGLOBAL block_{};
  uint8_t* buf_ = nullptr;
  size_t used_ = 0;
  HFILE file_ = HFILE_ERROR;
  bool createFailed_ = false;
  WriteStatus failure_ = WriteStatus::Ok;
};

}  // namespace imagekit

#endif  // IMAGEKIT_MANAGER_FILE_IO_H
