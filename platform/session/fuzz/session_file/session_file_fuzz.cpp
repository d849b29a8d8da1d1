// A session file of any bytes, restored against a test frame that checks
// every request it gets: indices below the counts, texts of at most 256
// characters, image records with their tag and a terminated path.
#include "session_core.h"
#include "session_fixture.h"

#include <w16/testing/harness.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::string Drive() {
  static std::string drive = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "w16fuzz.XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    setenv("PEXAL_C_DRIVE", dir.c_str(), 1);
    return dir;
  }();
  return drive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string drive = Drive();
  {
    std::ofstream out(drive + "/FUZZ.SES", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  w16::testing::Harness harness;
  HWND client;
  HWND frame = MakeSessionFrame(HINSTANCE(WORD(0x55)), &client);
  NameTables(CurrentFrame());
  // Any box the module shows is answered.
  for (int i = 0; i < 4; ++i)
    harness.whenIdle([] { return GetActiveWindow() && GetDlgItem(GetActiveWindow(), 0xFFFE); },
                     [] { PostMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
  for (short modeD : {short(0), short(1)}) {
    SessionRecord r = MakeRecord(client, "C:\\FUZZ.SES", 0, 1, modeD);
    session::Restore(&r);
  }
  if (!CurrentFrame().faults.empty()) {
    std::fprintf(stderr, "bad request: %s\n", CurrentFrame().faults.front().c_str());
    std::abort();
  }
  DestroyWindow(frame);
  return 0;
}
