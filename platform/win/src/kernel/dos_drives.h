// The drives of the DOS namespace: which host folder each letter stands for,
// the current drive and each drive's current directory. One object for the
// process, set up on first use.
#ifndef W16_KERNEL_DOS_DRIVES_H
#define W16_KERNEL_DOS_DRIVES_H

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace w16::dos {

class Drives {
 public:
  static Drives& Get();

  static bool IsDrive(char letter) { return letter == 'C' || letter == 'Z'; }

  // The host folder of a drive's root: the C: folder, or "" for Z: (the host
  // root, so that host paths are root + "/" + components).
  const std::string& HostRoot(char letter) const { return letter == 'C' ? cRoot_ : zRoot_; }
  const std::string& CRoot() const { return cRoot_; }

  char current() const { return current_; }
  void set_current(char letter) { current_ = letter; }

  // A drive's current directory as a full DOS path ("C:\WINDOWS").
  const std::string& Cwd(char letter) const { return cwd_[Index(letter)]; }
  void SetCwd(char letter, std::string fullPath) { cwd_[Index(letter)] = std::move(fullPath); }

 private:
  Drives();
  static size_t Index(char letter) { return letter == 'C' ? 0 : 1; }

  std::string cRoot_;
  std::string zRoot_;
  char current_ = 'C';
  std::array<std::string, 2> cwd_{"C:\\", "Z:\\"};
};

// The path functions against a given drive table (the table uses them while
// it is being set up; everything else goes through the public forms).
std::optional<std::string> FullPathOn(const Drives& drives, std::string_view path, int* error);
std::optional<std::string> ToHostOn(const Drives& drives, std::string_view path, int* error);
std::optional<std::string> FromHostUnder(std::string_view cRoot, std::string_view hostPath);

}  // namespace w16::dos

#endif  // W16_KERNEL_DOS_DRIVES_H
