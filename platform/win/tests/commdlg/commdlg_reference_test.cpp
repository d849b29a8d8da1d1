// Reviewed reference pictures of the Open, Print and Print Setup dialogs
// over a fixed folder tree and printer list, matched pixel for pixel; and
// the orientation picture following the buttons. Regenerate the pictures
// with W16_UPDATE_REFERENCES=1 after a reviewed change of the look.
#include "commdlg_fixture.h"

using namespace cdlgtest;
using w16::testing::activeDialog;
using w16::testing::cancelDialog;

namespace {

std::string DataFile(const char* name) { return std::string(W16_TEST_DATA_DIR) + "/" + name; }

class CommDlgReferenceTest : public CommDlgTest {
 protected:
  void SetUp() override {
    CommDlgTest::SetUp();
    WriteProfileString("windows", "device", "PDF Printer,pdfprint,PDF:");
    WriteProfileString("devices", nullptr, nullptr);
    WriteProfileString("devices", "PDF Printer", "pdfprint,PDF:");
    WriteProfileString("PDF Printer,PDF:", "OutputFolder", Dos().c_str());
  }
  // Runs `show` while a step matches the dialog that comes up with the
  // picture, then cancels it.
  template <class Show>
  void ExpectPicture(const char* file, Show show) {
    bool matched = false;
    std::string why;
    h.whenIdle(nullptr, [&] {
      h.runUntilIdle();
      matched = h.matchesPng(h.windowImage(activeDialog()), DataFile(file), &why);
      cancelDialog();
    });
    show();
    EXPECT_TRUE(matched) << why;
  }
  static void Release(PRINTDLG& pd) {
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
  }
};

TEST_F(CommDlgReferenceTest, OpenDialogWithItsFolderTreeLooksAsReviewed) {
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, OFN_FILEMUSTEXIST);
  ExpectPicture("commdlg_open.png", [&] { EXPECT_FALSE(GetOpenFileName(&ofn)); });
}

TEST_F(CommDlgReferenceTest, PrintDialogLooksAsReviewed) {
  PRINTDLG pd{};
  pd.lStructSize = 52;
  pd.Flags = PD_NOSELECTION;
  pd.nFromPage = 1;
  pd.nToPage = 9;
  pd.nCopies = 1;
  ExpectPicture("commdlg_print.png", [&] { EXPECT_FALSE(PrintDlg(&pd)); });
  Release(pd);
}

TEST_F(CommDlgReferenceTest, PrintSetupDialogLooksAsReviewed) {
  PRINTDLG pd{};
  pd.lStructSize = 52;
  pd.Flags = PD_PRINTSETUP;
  ExpectPicture("commdlg_print_setup.png", [&] { EXPECT_FALSE(PrintDlg(&pd)); });
  Release(pd);
}

TEST_F(CommDlgReferenceTest, OrientationPictureFollowsTheButtons) {
  HICON portrait = LoadIcon(HINSTANCE(), "CDLGPORTRAIT");
  HICON landscape = LoadIcon(HINSTANCE(), "CDLGLANDSCAPE");
  ASSERT_TRUE(portrait);
  ASSERT_TRUE(landscape);
  ASSERT_NE(WORD(portrait), WORD(landscape));
  PRINTDLG pd{};
  pd.lStructSize = 52;
  pd.Flags = PD_PRINTSETUP;
  WORD before = 0, after = 0, back = 0;
  auto icon = [] { return WORD(SendDlgItemMessage(activeDialog(), ico1, STM_GETICON, 0, 0)); };
  h.whenIdle(nullptr, [&] {
    before = icon();
    h.pressButton(activeDialog(), rad2);
  });
  h.whenIdle(nullptr, [&] {
    after = icon();
    h.pressButton(activeDialog(), rad1);
  });
  h.whenIdle(nullptr, [&] {
    back = icon();
    h.pressButton(activeDialog(), rad2);
  });
  h.whenIdle(nullptr, [&] { h.pressButton(activeDialog(), IDOK); });
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(before, WORD(portrait));
  EXPECT_EQ(after, WORD(landscape));
  EXPECT_EQ(back, WORD(portrait));
  // And the choice the picture showed is the one handed back.
  const auto* dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
  ASSERT_TRUE(dm);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  GlobalUnlock(pd.hDevMode);
  Release(pd);
}

}  // namespace
