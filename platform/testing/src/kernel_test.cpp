#include <w16/testing.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace w16::testing {

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "w16test.XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {

// The kernel reads its drive table once per process, so the tests of one
// program share one C: folder, emptied before and after each test. It goes
// when the process that made it ends, not when a forked child of a death
// or exit test does.
TempDir* g_drive = nullptr;
pid_t g_driveOwner = 0;

void RemoveDrive() {
  if (getpid() != g_driveOwner) return;
  delete g_drive;
  g_drive = nullptr;
}

TempDir& ProcessCDrive() {
  if (!g_drive) {
    g_drive = new TempDir();
    g_driveOwner = getpid();
    std::atexit(&RemoveDrive);
  }
  return *g_drive;
}

void Empty(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

// Empties the C: folder but keeps C:\WINDOWS\SYSTEM where it exists: the
// kernel makes those folders when it first reads its drive table, once per
// process, so a later test of the same process must find them as the first
// one did.
void KeepOnly(const std::filesystem::path& folder, const char* keep,
              void (*inside)(const std::filesystem::path&)) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename() == keep && entry.is_directory(ec))
      inside(entry.path());
    else
      std::filesystem::remove_all(entry.path(), ec);
  }
}

void EmptyDrive(const std::string& root) {
  KeepOnly(root, "WINDOWS", [](const std::filesystem::path& windows) {
    KeepOnly(windows, "SYSTEM", [](const std::filesystem::path& system) { Empty(system.string()); });
  });
}

}  // namespace

void UseProcessCDrive() { setenv("PEXAL_C_DRIVE", ProcessCDrive().path().c_str(), 1); }

void AddModuleFolder(const std::string& folder) {
  const char* now = std::getenv("PEXAL_MODULE_PATH");
  std::string list = now ? now : "";
  if ((":" + list + ":").find(":" + folder + ":") != std::string::npos) return;
  if (!list.empty()) list += ':';
  list += folder;
  setenv("PEXAL_MODULE_PATH", list.c_str(), 1);
}

void KernelTest::SetUp() {
  cdrive_ = &ProcessCDrive();
  EmptyDrive(cdrive_->path());
  setenv("PEXAL_C_DRIVE", cdrive_->path().c_str(), 1);
}

void KernelTest::TearDown() {
  if (cdrive_) EmptyDrive(cdrive_->path());
  cdrive_ = nullptr;
}

void WriteHostFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace w16::testing
