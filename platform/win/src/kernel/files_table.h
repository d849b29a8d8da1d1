// The open DOS files of the process. A file opened for a save writes to a
// temporary file in the target's folder; closing it renames the temporary
// file over the target, unless a write failed, in which case the temporary
// file is dropped and the old file stays as it was. A save's temporary file
// left by a process that was killed goes when the next save starts in its
// folder.
#ifndef W16_KERNEL_FILES_TABLE_H
#define W16_KERNEL_FILES_TABLE_H

#include <w16/types.h>

#include <map>
#include <memory>
#include <string>

namespace w16 {

struct DosFile {
  int fd = -1;
  std::string target;  // host path
  std::string temp;    // host path of the save's temporary file; empty otherwise
  bool failed = false;        // a write failed: the save must not replace the target
  bool makeReadOnly = false;  // the saved file gets no write permission
};

class FileTable {
 public:
  static constexpr size_t kMaxOpen = 255;

  static FileTable& Get();
  ~FileTable();  // files still open at exit close as _lclose closes them

  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Registers an open file; a DOS error code (and the file closed, its
  // temporary file removed) when the table is full.
  int Add(DosFile file, HFILE* handle);
  DosFile* Find(HFILE handle);
  // Closes a file, completing or dropping its save; false when the handle is
  // not an open file or the save did not complete.
  bool Close(HFILE handle);

  // A number for the next temporary file's name.
  unsigned NextSerial() { return ++serial_; }

 private:
  FileTable();
  static bool Finish(DosFile& file);

  std::map<WORD, std::unique_ptr<DosFile>> open_;
  unsigned serial_ = 0;
};

// The DOS error code of a host errno.
int DosErrorOf(int err);

// Opens a host file as a DOS file: an existing file with the O_ access mode
// given, or (create) a save. A DOS error code, kErrNone with *handle set.
int OpenHostFile(const std::string& host, int accessMode, HFILE* handle);
int CreateHostFile(const std::string& host, bool readOnly, HFILE* handle);

}  // namespace w16

#endif  // W16_KERNEL_FILES_TABLE_H
