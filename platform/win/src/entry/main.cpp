// The program entry: sets up the platform, starts the modules linked into
// the program, runs WinMain and ends them again.
#include "command_line.h"
#include "single_instance.h"

#include "kernel/module_hooks.h"
#include "kernel/module_loader.h"

#include <w16/diag.h>
#include <w16/dos.h>
#include <w16/hooks.h>
#include <w16/module.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif

namespace {

// The hPrevInstance a second copy sees: there is no first instance in this
// process to name, only the fact that one runs.
const HINSTANCE kOtherInstance = HINSTANCE(WORD(0xFFFE));

std::string ProgramModuleName(w16::ModuleLoader& loader) {
  if (w16::Module* p = loader.Program()) return p->descriptor->name;
  std::string stem = std::filesystem::path(loader.ExecutablePath()).stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return stem.empty() ? std::string("PROGRAM") : stem;
}

void EndLinked(const std::vector<w16::Module*>& started) {
  for (auto it = started.rbegin(); it != started.rend(); ++it)
    if ((*it)->descriptor->wep) (*it)->descriptor->wep(WEP_SYSTEM_EXIT);
}

int Run(int argc, char** argv) {
  w16::dos::CDriveHost();  // the drives, C:\WINDOWS and C:\WINDOWS\SYSTEM
  w16::SeedWindowsDirectory();
  w16::ModuleLoader& loader = w16::ModuleLoader::Get();
  loader.AdoptLinked();
  if (int code = w16::RunStartupHooks()) return code;

  std::string cmdLine = w16::BuildCommandLine(argc, argv);
  w16::InstanceLock lock(ProgramModuleName(loader));
  HINSTANCE prev = lock.heldElsewhere() ? kOtherInstance : HINSTANCE();

  // Dependencies registered first, so they start first and end last.
  std::vector<w16::Module*> started;
  char empty[] = "";
  for (w16::Module* m : loader.LinkedLibraries()) {
    auto libMain = m->descriptor->libMain;
    if (libMain && !libMain(m->handle, 0, 0, empty)) {
      w16::Log("LibMain of %s failed; the program cannot start", m->descriptor->name);
      EndLinked(started);
      return 1;
    }
    started.push_back(m);
  }

  w16::Module* program = loader.Program();
  HINSTANCE self = program ? program->handle : HINSTANCE();
  int result = WinMain(self, prev, cmdLine.data(), SW_SHOWNORMAL);
  EndLinked(started);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    w16::Log("the program ends on an internal error: %s", e.what());
  } catch (...) {
    w16::Log("the program ends on an internal error");
  }
  return 1;
}
