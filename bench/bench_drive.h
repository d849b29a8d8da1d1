// A C: drive of its own for a benchmark that needs files: a fresh host
// folder (removed at exit) made drive C:, with its WINDOWS folder.
#ifndef BENCH_DRIVE_H
#define BENCH_DRIVE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The drive, once per process, with a WIN.INI that makes the PDF printer
// the default at 300 dpi on Letter, writing into the drive's OUT folder;
// that folder's host path.
inline const std::string& BenchPdfPrinterDrive() {
  static const std::string out = [] {
    setenv("PEXAL_DISPLAY", "headless", 0);
    const std::string& root = BenchDrive();
    std::string folder = root + "/OUT";
    std::filesystem::create_directories(folder);
    std::ofstream ini(root + "/WINDOWS/WIN.INI", std::ios::binary);
    ini << "[windows]\r\ndevice=PDF Printer,PDFPRINT,PDF:\r\n[devices]\r\n"
           "PDF Printer=PDFPRINT,PDF:\r\n[PDF Printer,PDF:]\r\nResolution=300\r\n"
           "Paper=Letter\r\nOutputFolder=C:\\OUT\r\n";
    return folder;
  }();
  return out;
}

#endif  // BENCH_DRIVE_H
