// The image window class as other modules reach it.
#include "pexal_fixture.h"

namespace {

TEST(ImageWindowExport, TheProcedureIsExportedAsWndproc) {
  HMODULE program = GetModuleHandle("PEXAL");
  ASSERT_TRUE(program);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(program, "WNDPROC")),
            reinterpret_cast<void*>(&ImageWindowProc));
  EXPECT_EQ(GetProcAddress(program, "ImageWindowProc"), nullptr)
      << "known to other modules only by its export name";
}

}  // namespace
