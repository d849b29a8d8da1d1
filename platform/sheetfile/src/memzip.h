// Zip file functions over bytes in memory, for the readers' tests and fuzz
// targets: the same reader as over a file, without one.
#ifndef SHEETFILE_MEMZIP_H
#define SHEETFILE_MEMZIP_H

#include <minizip/ioapi.h>

#include <cstring>
#include <string_view>

namespace sheetfile {

// A read position over bytes owned by someone else, who must keep them alive while the zip is
// read. The position never passes the end of the data.
struct MemoryZip {
  std::string_view data;
  std::size_t at = 0;
  zlib_filefunc64_def functions() {
    zlib_filefunc64_def f{};
    // The functions refer to this object by address, so it must stay in place and outlive their
    // use. Opening ignores the name and rewinds to 0.
    f.opaque = this;
    f.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf {
      static_cast<MemoryZip*>(opaque)->at = 0;
      return opaque;
    };
    f.zread_file = [](voidpf, voidpf s, void* buf, uLong size) -> uLong {
      MemoryZip* m = static_cast<MemoryZip*>(s);
      // Reads are cut at the end of the data: 10 bytes asked with 4 left gives 4, then 0.
      std::size_t n = std::min<std::size_t>(size, m->data.size() - m->at);
      if (n) std::memcpy(buf, m->data.data() + m->at, n);
      m->at += n;
      return uLong(n);
    };
    f.zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
    f.ztell64_file = [](voidpf, voidpf s) -> ZPOS64_T { return static_cast<MemoryZip*>(s)->at; };
    f.zseek64_file = [](voidpf, voidpf s, ZPOS64_T offset, int origin) -> long {
      MemoryZip* m = static_cast<MemoryZip*>(s);
      ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                      : origin == ZLIB_FILEFUNC_SEEK_CUR ? m->at
                                                         : m->data.size();
      // Testing the offset alone first keeps the sum from wrapping round. Seeking exactly to the
      // end is allowed.
      if (offset > m->data.size() || base + offset > m->data.size()) return -1;
      m->at = std::size_t(base + offset);
      return 0;
    };
    f.zclose_file = [](voidpf, voidpf) -> int { return 0; };
    f.zerror_file = [](voidpf, voidpf) -> int { return 0; };
    return f;
  }
};

}  // namespace sheetfile

#endif  // SHEETFILE_MEMZIP_H
