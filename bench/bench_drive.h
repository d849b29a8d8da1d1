// A C: drive of its own for a benchmark that needs files: a fresh host
// folder (removed at exit) made drive C:, with its WINDOWS folder.
#ifndef BENCH_DRIVE_H
#define BENCH_DRIVE_H

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The host folder that is drive C:; the same for every call of a process.
inline const std::string& BenchDrive() {
  static const std::string root = [] {
    std::string folder =
        (std::filesystem::temp_directory_path() / "w16benchdrive.XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    setenv("PEXAL_C_DRIVE", folder.c_str(), 1);
    std::filesystem::create_directories(folder + "/WINDOWS");
    return folder;
  }();
  static const bool removed = (std::atexit([] {
                                 std::error_code ec;
                                 std::filesystem::remove_all(BenchDrive(), ec);
                               }),
                               true);
  (void)removed;
  return root;
}

#endif  // BENCH_DRIVE_H
