/*
 * Moves bytes between DOS file handles and the kit's byte interfaces. The source takes the file's
 * size once, then checks each seek against it. The sink gathers small pieces in a locked block,
 * sends full blocks on to the file, and keeps its first failure so that later writes return it at
 * once. Start has to succeed before Write, and Finish has to follow the last Write, because the
 * destructor closes the file without flushing.
 */
#include "manager/file_io.h"

#include <algorithm>
#include <cstring>

namespace imagekit {
namespace {

// What one _lread or _lwrite call is given at most.
constexpr size_t kChunk = size_t(1) << 30;

}  // namespace

bool FileSource::Measure() {
  // _llseek returns the new position, so a seek to the end gives the size; the second seek brings
  // the file back to 0 to match pos_.
  LONG end = _llseek(file_, 0, 2);
  if (end == HFILE_ERROR || _llseek(file_, 0, 0) != 0) return false;
  size_ = uint64_t(end);
  pos_ = 0;
  return true;
}

int64_t FileSource::Read(void* dst, size_t n) {
  auto* p = static_cast<uint8_t*>(dst);
  size_t done = 0;
  while (done < n) {
    UINT want = UINT(std::min(n - done, kChunk));
    UINT got = _lread(file_, p + done, want);
    if (got == UINT(HFILE_ERROR)) return -1;
    done += got;
    // A short count is the end of the file, not an error, so the result may be less than n.
    if (got < want) break;
  }
  pos_ += done;
  return int64_t(done);
}

bool FileSource::Seek(uint64_t pos) {
  if (pos > size_) return false;
  if (_llseek(file_, LONG(pos), 0) != LONG(pos)) return false;
  pos_ = pos;
  return true;
}

FileSink::~FileSink() {
  if (file_ != HFILE_ERROR) _lclose(file_);
  if (block_) {
    GlobalUnlock(block_);
    GlobalFree(block_);
  }
}

bool FileSink::Start() {
  block_ = GlobalAlloc(GMEM_MOVEABLE, kBlockSize);
  if (!block_) return false;
  buf_ = static_cast<uint8_t*>(GlobalLock(block_));
  return buf_ != nullptr;
}

WriteStatus FileSink::Put(const uint8_t* p, size_t n) {
  if (file_ == HFILE_ERROR) {
    file_ = _lcreat(path_.c_str(), 0);
    if (file_ == HFILE_ERROR) {
      createFailed_ = true;
      return WriteStatus::WriteFailed;
    }
  }
  while (n > 0) {
    UINT want = UINT(std::min(n, kChunk));
    UINT got = _lwrite(file_, p, want);
    if (got == UINT(HFILE_ERROR)) return WriteStatus::WriteFailed;
    // _lwrite shows a full disk by a short count, not by HFILE_ERROR.
    if (got < want) return WriteStatus::DiskFull;
    p += got;
    n -= got;
  }
  return WriteStatus::Ok;
}

WriteStatus FileSink::Flush() {
  WriteStatus s = Put(buf_, used_);
  used_ = 0;
  return s;
}

WriteStatus FileSink::Write(const void* src, size_t n) {
  if (failure_ != WriteStatus::Ok) return failure_;
  if (!buf_) return failure_ = WriteStatus::NoMemory;
  auto* p = static_cast<const uint8_t*>(src);
  while (n > 0) {
    // Only with an empty block, or the gathered bytes would reach the file late. With used_ at 100
    // and n at 70000, 65436 bytes fill the block, it is flushed, and the last 4564 are gathered.
    if (used_ == 0 && n >= kBlockSize) {
      // A large piece goes straight to the file.
      if ((failure_ = Put(p, n)) != WriteStatus::Ok) return failure_;
      return WriteStatus::Ok;
    }
    size_t take = std::min(n, kBlockSize - used_);
    std::memcpy(buf_ + used_, p, take);
    used_ += take;
    p += take;
    n -= take;
    if (used_ == kBlockSize && (failure_ = Flush()) != WriteStatus::Ok) return failure_;
  }
  return WriteStatus::Ok;
}

WriteStatus FileSink::Finish() {
  // When nothing was ever written, Flush puts 0 bytes, which still creates the file.
  if (failure_ == WriteStatus::Ok && (used_ > 0 || file_ == HFILE_ERROR)) failure_ = Flush();
  if (file_ != HFILE_ERROR) {
    HFILE f = file_;
    // Cleared before the close so that the destructor does not close the handle a second time.
    file_ = HFILE_ERROR;
    if (_lclose(f) == HFILE_ERROR && failure_ == WriteStatus::Ok)
      failure_ = WriteStatus::WriteFailed;
  }
  if (createFailed_) return WriteStatus::CannotCreate;
  return failure_;
}

}  // namespace imagekit
