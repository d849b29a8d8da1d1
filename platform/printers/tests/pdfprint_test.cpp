// pdfprint.drv as printer DCs use it: loaded as a module, asked for a device
// through W16PRINTERDRIVER, fed pages of the printable size.
#include <windows.h>
#include <ver.h>
#include <w16/dos.h>
#include <w16/printer_driver.h>
#include <w16/testing.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>
#include <w16/testing/ini.h>

#include "../pdfprint/resource.h"
#include "user/user_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using w16::PrinterDevice;
using w16::PrinterGeometry;
using w16::PrinterTechnology;
using w16::testing::CrLf;
using w16::testing::ReadHostFile;
using w16::testing::TempDir;
using w16::testing::WriteHostFile;
using w16::testing::WriteIni;

// With the port this names the WIN.INI section "[PDF Printer,PDF:]" that the tests write, so the
// three must agree.
constexpr char kDevice[] = "PDF Printer";
constexpr char kPort[] = "PDF:";

// A page of the device's printable size: white, with a coloured band so that
// it is not all one value.
struct TestPage {
  // view.rgb points into this vector, so a copied TestPage would still refer to the pixels of the
  // original.
  std::vector<uint8_t> rgb;
  w16::PrinterPage view;
  // A width or height of 0 means the printable one; other values make a page of the wrong size for
  // the refusal tests.
  explicit TestPage(const PrinterGeometry& g, int width = 0, int height = 0) {
    view.width = width ? width : g.printableWidth;
    view.height = height ? height : g.printableHeight;
    view.stride = size_t(view.width) * 3;
    rgb.assign(view.stride * size_t(view.height), 0xFF);
    // The band covers the top quarter, with red following the column and blue the row.
    for (int y = 0; y < view.height / 4; ++y)
      for (int x = 0; x < view.width; ++x) {
        uint8_t* p = &rgb[size_t(y) * view.stride + size_t(x) * 3];
        p[0] = uint8_t(x);
        p[1] = 0x40;
        p[2] = uint8_t(y);
      }
    view.rgb = rgb.data();
  }
};

// A folder that does not exist gives an empty list, because the error code overload does not
// throw. The names are sorted since directory order is unspecified.
std::vector<std::string> FilesIn(const std::string& hostFolder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(hostFolder, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs qpdf on a file; empty when it finds nothing wrong.
std::string QpdfProblems(const std::string& path, int* pages) {
  TempDir dir;
  const std::string log = dir.path() + "/qpdf.txt", n = dir.path() + "/n.txt";
  int rc = std::system(("qpdf --check '" + path + "' > '" + log + "' 2>&1").c_str());
  // Runs whatever the check found, so *pages is set even for a file with problems.
  std::system(("qpdf --show-npages '" + path + "' > '" + n + "' 2>&1").c_str());
  *pages = std::atoi(ReadHostFile(n).c_str());
  std::string out = ReadHostFile(log);
  if (rc != 0 || out.find("No syntax or stream encoding errors found") == std::string::npos)
    return out.empty() ? "qpdf did not run" : out;
  return "";
}

// Returns the first bracketed group of each match in file order, so a pattern needs at least one
// group.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> out;
  std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    out.push_back((*it)[1]);
  return out;
}

// GetProcAddress's result as the export's own type.
template <class F>
F Proc(HINSTANCE module, const char* name) {
  // The cast goes through void (*)(), a neutral function type, so that F can have any signature.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Loads the driver afresh for each test and points HOME at a temporary folder. Devices run code
// from the loaded module, so they have to be gone before TearDown frees it; the tests hold them in
// locals, which end with the test body.
class PdfPrintTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // No Documents folder unless a test makes one.
    if (const char* home = std::getenv("HOME")) oldHome_ = home;
    // The default output folder is looked for under HOME, so without this a test could print into
    // the user's own Documents.
    setenv("HOME", home_.path().c_str(), 1);
    module_ = LoadLibrary("PDFPRINT.DRV");
    // LoadLibrary reports failure as a value below 32, not as a null handle.
    ASSERT_GE(static_cast<WORD>(module_), 32) << "pdfprint.drv is in PEXAL_MODULE_PATH";
    auto entry = Proc<w16::PrinterDriverEntry>(module_, "W16PRINTERDRIVER");
    ASSERT_NE(entry, nullptr);
    driver_ = entry();
    ASSERT_NE(driver_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when module_ may hold an error code that must not
    // be freed.
    if (static_cast<WORD>(module_) >= 32) FreeLibrary(module_);
    if (oldHome_) setenv("HOME", oldHome_->c_str(), 1);
    KernelTest::TearDown();
  }

  // WIN.INI with the printer's section holding these lines.
  void Settings(std::initializer_list<const char*> lines) {
    // Replaces the whole of WIN.INI and sets no OutputFolder, so this helper suits tests that look
    // at a device but do not print.
    std::string text =
        CrLf({"[windows]", "device=PDF Printer,PDFPRINT,PDF:", "", "[PDF Printer,PDF:]"});
    for (const char* l : lines) text += std::string(l) + "\r\n";
    WriteIni("WIN.INI", text);
  }
  // Settings with the output going to C:\OUT, which exists.
  void SettingsWithOutput(std::initializer_list<const char*> lines = {}) {
    // The folder has to exist before a job starts, as BeginDocument refuses a missing one.
    fs::create_directories(OutHost());
    std::string text = CrLf({"[PDF Printer,PDF:]", "OutputFolder=C:\\OUT"});
    for (const char* l : lines) text += std::string(l) + "\r\n";
    WriteIni("WIN.INI", text);
  }
  std::string OutHost() const { return cDrive() + "/OUT"; }

  // Each device reads WIN.INI when it is made, so a test writes its settings before calling this.
  std::unique_ptr<PrinterDevice> Device(const DEVMODE* dm = nullptr) {
    auto d = driver_->CreateDevice(kDevice, kPort, dm);
    EXPECT_NE(d, nullptr);
    return d;
  }

  // A whole job of one or more pages; the last escape's result.
  int Print(PrinterDevice& d, const char* name, int pages = 1) {
    // Success is a positive number and the SP_ codes are not. When a page is refused the function
    // returns at once and leaves the job open.
    int r = d.BeginDocument(name);
    if (r <= 0) return r;
    TestPage page(d.Geometry());
    for (int i = 0; i < pages; ++i)
      if ((r = d.WritePage(page.view)) <= 0) return r;
    return d.EndDocument();
  }

  HINSTANCE module_;
  w16::PrinterDriver* driver_ = nullptr;
  TempDir home_;
  std::optional<std::string> oldHome_;
};

// DEVICEMODE's set-up dialog, driven as a user drives it: values chosen in
// the dialog, OK or Cancel, and the settings read back from WIN.INI.
class PdfSetupTest : public PdfPrintTest {
 protected:
  using DeviceModeProc = int (*)(HWND, HINSTANCE, LPSTR, LPSTR);
  int RunDeviceMode() {
    auto deviceMode = Proc<DeviceModeProc>(module_, "DEVICEMODE");
    EXPECT_NE(deviceMode, nullptr);
    // Without the export the result is -1, which is neither IDOK nor IDCANCEL, so a test that
    // compares it fails too.
    if (!deviceMode) return -1;
    // The export takes LPSTR, so the names are put in writable arrays.
    char device[] = "PDF Printer", port[] = "PDF:";
    return deviceMode(HWND(), module_, device, port);
  }
  // The set-up dialog, not a message box of the same caption it owns.
  HWND Dialog() const {
    // The message box shares the caption, and the paper list is the control that tells the two
    // apart.
    for (HWND w : h.findAll({.text = "PDF Printer Setup"}))
      if (GetDlgItem(w, IDC_PAPER)) return w;
    return HWND();
  }
  void WhenDialog(std::function<void(HWND)> act) {
    // RunDeviceMode does not return while the dialog is open, so the steps have to be queued
    // before it is called. act is captured by value because this function has returned by the time
    // it runs.
    h.whenIdle([this] { return Dialog() != HWND(); }, [this, act] { act(Dialog()); });
  }
  static std::string Chosen(HWND dlg, int id) {
    HWND combo = GetDlgItem(dlg, id);
    LRESULT i = SendMessage(combo, CB_GETCURSEL, 0, 0);
    // Stays empty when nothing is selected, so a missing selection shows up as a wrong value in
    // the test.
    char text[32] = "";
    if (i >= 0) SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  static void Choose(HWND dlg, int id, const char* text) {
    // The start index -1 searches from the top, and the first item that begins with the text is
    // chosen.
    SendDlgItemMessage(dlg, id, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text));
  }
  static void Click(HWND control) {
    // The click goes to the middle of the control in screen coordinates and enters as mouse input,
    // so the button reacts as it does to a user.
    RECT r;
    GetWindowRect(control, &r);
    auto& in = w16::user::System().input;
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    in.MouseMove(x, y);
    in.MouseButton(w16::user::MouseButton::Left, true, x, y);
    in.MouseButton(w16::user::MouseButton::Left, false, x, y);
  }
  static void Key(WORD vk) {
    w16::user::System().input.Key(vk, true);
    w16::user::System().input.Key(vk, false);
  }
  static std::string Setting(const char* key) {
    char buf[260];
    // "(none)" sets a missing key apart from one that is present but empty.
    GetProfileString("PDF Printer,PDF:", key, "(none)", buf, sizeof buf);
    return buf;
  }

  w16::testing::Harness h;
};

TEST_F(PdfSetupTest, ShowsTheSettingsAndOkWritesTheValuesEntered) {
  // None of the values shown is a default, so the dialog can have them from WIN.INI only.
  SettingsWithOutput({"Paper=A4", "Orientation=Landscape", "Resolution=150", "Technology=Plotter"});
  // OK checks that the typed folder exists, so it has to be made first.
  fs::create_directories(cDrive() + "/PDFS");
  std::string paper, dpi, folder;
  bool landscape = false;
  // The lambda stores what it sees in the test's locals, which are compared once the dialog has
  // closed.
  WhenDialog([&](HWND dlg) {
    paper = Chosen(dlg, IDC_PAPER);
    dpi = Chosen(dlg, IDC_RESOLUTION);
    landscape = IsDlgButtonChecked(dlg, IDC_LANDSCAPE) != 0;
    char text[64];
    GetDlgItemText(dlg, IDC_FOLDER, text, sizeof text);
    folder = text;
    Choose(dlg, IDC_PAPER, "Legal");
    Choose(dlg, IDC_RESOLUTION, "600");
    Click(GetDlgItem(dlg, IDC_PORTRAIT));
    SetDlgItemText(dlg, IDC_FOLDER, "C:\\PDFS");
    // Enter is left to a further idle step, so that the mouse input queued above can be handled
    // first.
    h.whenIdle(nullptr, [] { Key(VK_RETURN); });  // OK, the default button
  });
  EXPECT_EQ(RunDeviceMode(), IDOK);
  EXPECT_EQ(paper, "A4");
  EXPECT_EQ(dpi, "150");
  EXPECT_TRUE(landscape);
  EXPECT_EQ(folder, "C:\\OUT");
  EXPECT_EQ(Setting("Paper"), "Legal");
  EXPECT_EQ(Setting("Orientation"), "Portrait");
  EXPECT_EQ(Setting("Resolution"), "600");
  EXPECT_EQ(Setting("OutputFolder"), "C:\\PDFS");
  EXPECT_EQ(Setting("Technology"), "Plotter") << "what the dialog does not show is kept";
  // The next device takes the new settings.
  DEVMODE dm = Device()->DevMode();
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LEGAL);
  EXPECT_EQ(dm.dmPrintQuality, 600);
  // The window is gone as well, which the return value alone would not show.
  EXPECT_FALSE(Dialog());
}

TEST_F(PdfSetupTest, CancelWritesNothingAndInvalidSettingsShowAsTheDefaults) {
  // Tabloid is not an offered paper and 200 not an offered resolution, so the dialog has to show
  // Letter and 300.
  Settings({"Paper=Tabloid", "Resolution=200"});
  // The whole file is compared, so even writing the defaults back would be noticed.
  const std::string before = w16::testing::ReadIni("WIN.INI");
  std::string paper, dpi;
  bool portrait = false;
  WhenDialog([&](HWND dlg) {
    paper = Chosen(dlg, IDC_PAPER);
    dpi = Chosen(dlg, IDC_RESOLUTION);
    portrait = IsDlgButtonChecked(dlg, IDC_PORTRAIT) != 0;
    // A choice is changed before Escape, to prove that Cancel discards it.
    Choose(dlg, IDC_PAPER, "A4");
    h.whenIdle(nullptr, [] { Key(VK_ESCAPE); });
  });
  EXPECT_EQ(RunDeviceMode(), IDCANCEL);
  EXPECT_EQ(paper, "Letter");
  EXPECT_EQ(dpi, "300");
  EXPECT_TRUE(portrait);
  EXPECT_EQ(w16::testing::ReadIni("WIN.INI"), before) << "no setting is written";
}

// The steps are nested, because the message box runs while the dialog is still handling Enter:
// wait for the message, close it, wait until it is gone, then look at the dialog and press Escape.
TEST_F(PdfSetupTest, AFolderThatDoesNotExistKeepsTheDialogOpenWithAMessage) {
  SettingsWithOutput();
  const std::string before = w16::testing::ReadIni("WIN.INI");
  HWND message;
  bool stillOpen = false;
  WhenDialog([&](HWND dlg) {
    SetDlgItemText(dlg, IDC_FOLDER, "C:\\NO\\SUCH");
    // Queued before the Enter below, which brings up the message. The condition also stores the
    // message's handle for the later steps.
    h.whenIdle(
        [&] { return (message = h.find({.text = "The output folder does not exist."})) != HWND(); },
        [&, dlg] {
          Key(VK_RETURN);  // the message's OK
          // Escape has to wait until the message is gone, or it could go to the message and not to
          // the dialog.
          h.whenIdle([&] { return !IsWindow(message); },
                     [&, dlg] {
                       stillOpen = IsWindow(dlg) && Dialog() == dlg;
                       Key(VK_ESCAPE);
                     });
        });
    Key(VK_RETURN);
  });
  // IDCANCEL comes from the Escape at the end; IDOK would mean that the bad folder had been
  // accepted.
  EXPECT_EQ(RunDeviceMode(), IDCANCEL);
  EXPECT_TRUE(message);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(w16::testing::ReadIni("WIN.INI"), before);

  // An empty folder is the default, which needs no folder to exist.
  WhenDialog([&](HWND dlg) {
    SetDlgItemText(dlg, IDC_FOLDER, "");
    h.whenIdle(nullptr, [] { Key(VK_RETURN); });
  });
  EXPECT_EQ(RunDeviceMode(), IDOK);
  // The key is present and empty; a missing key would read as "(none)".
  EXPECT_EQ(Setting("OutputFolder"), "");
  // The section had no Paper line before. OK writes each setting the dialog shows, changed or not.
  EXPECT_EQ(Setting("Paper"), "Letter");
}

TEST_F(PdfPrintTest, CarriesItsVersionAndTheSetUpTemplate) {
  char file[260];
  ASSERT_GT(GetModuleFileName(module_, file, sizeof file), 0);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(file, &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfo(file, 0, size, info.data()));
  void* value = nullptr;
  UINT length = 0;
  // "\\" asks for the root block of the version data. value points into info, which therefore has
  // to stay alive while it is read.
  ASSERT_TRUE(VerQueryValue(info.data(), "\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u) << "1.0";
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), 0) << "release 0";
  // Resource names are matched without regard to case, so this finds the template that the dialog
  // opens as "PDFSETUP".
  HRSRC setup = FindResource(module_, "PdfSetup", RT_DIALOG);
  ASSERT_TRUE(setup) << "the set-up dialog's template is in the driver";
  EXPECT_GT(SizeofResource(module_, setup), 0u);
}

TEST_F(PdfPrintTest, ReadsTheSettingsOfItsSectionAndTakesInvalidValuesAsDefaults) {
  struct Case {
    std::vector<const char*> lines;
    short paper;
    short orientation;
    short dpi;
    PrinterTechnology technology;
  };
  const auto R = PrinterTechnology::Raster, P = PrinterTechnology::Plotter;
  // The invalid resolutions fail in different places: "300dpi" and "-600" contain a character that
  // is not a digit, "6000000" is longer than five characters, and "0" and "200" are numbers that
  // are not offered. An invalid line must not disturb the other settings either.
  const Case cases[] = {
      {{}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, R},
      {{"Paper=Legal"}, DMPAPER_LEGAL, DMORIENT_PORTRAIT, 300, R},
      {{"Paper=a4"}, DMPAPER_A4, DMORIENT_PORTRAIT, 300, R},
      {{"Paper=Letter", "Orientation=Landscape"}, DMPAPER_LETTER, DMORIENT_LANDSCAPE, 300, R},
      {{"Orientation=portrait"}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, R},
      {{"Resolution=75"}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 75, R},
      {{"Resolution=150"}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 150, R},
      {{"Resolution=600"}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 600, R},
      {{"Technology=Plotter"}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, P},
      {{"Technology=raster"}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, R},
      {{"Paper=A4", "Orientation=Landscape", "Resolution=150", "Technology=Plotter"},
       DMPAPER_A4,
       DMORIENT_LANDSCAPE,
       150,
       P},
      // Invalid values.
      {{"Paper=Tabloid", "Orientation=Sideways", "Resolution=200", "Technology=Laser"},
       DMPAPER_LETTER,
       DMORIENT_PORTRAIT,
       300,
       R},
      {{"Paper=", "Orientation=", "Resolution=", "Technology="},
       DMPAPER_LETTER,
       DMORIENT_PORTRAIT,
       300,
       R},
      {{"Paper=A4 paper", "Resolution=300dpi"}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, R},
      {{"Resolution=-600"}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, R},
      {{"Resolution=0"}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, R},
      {{"Resolution=6000000"}, DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, R},
  };
  // WIN.INI is written anew for each case, so no line carries over from the one before.
  for (const Case& c : cases) {
    std::string text = CrLf({"[PDF Printer,PDF:]"});
    for (const char* l : c.lines) text += std::string(l) + "\r\n";
    WriteIni("WIN.INI", text);
    SCOPED_TRACE(text);
    auto d = Device();
    ASSERT_NE(d, nullptr);
    DEVMODE dm = d->DevMode();
    EXPECT_EQ(dm.dmPaperSize, c.paper);
    EXPECT_EQ(dm.dmOrientation, c.orientation);
    EXPECT_EQ(dm.dmPrintQuality, c.dpi);
    // One setting gives both axes their resolution, so the dots are square.
    EXPECT_EQ(d->Geometry().dpiX, c.dpi);
    EXPECT_EQ(d->Geometry().dpiY, c.dpi);
    EXPECT_EQ(d->Geometry().technology, c.technology);
  }
}

TEST_F(PdfPrintTest, SettingsBelongToTheDeviceAndPortTogether) {
  // Each section shares one half of its name with "PDF Printer,PDF:", so a match on the device or
  // the port alone would pick up the wrong paper.
  WriteIni("WIN.INI", CrLf({"[PDF Printer,LPT1:]", "Paper=A4", "[Other,PDF:]", "Paper=Legal"}));
  EXPECT_EQ(Device()->DevMode().dmPaperSize, DMPAPER_LETTER);
  auto onLpt1 = driver_->CreateDevice(kDevice, "LPT1:", nullptr);
  ASSERT_NE(onLpt1, nullptr);
  EXPECT_EQ(onLpt1->DevMode().dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(driver_->CreateDevice(nullptr, kPort, nullptr), nullptr) << "a device needs a name";
}

TEST_F(PdfPrintTest, DevModeOverridesOrientationPaperAndResolution) {
  // All three settings differ from the defaults, so a value that is kept cannot be mistaken for
  // one that was reset.
  Settings({"Paper=Legal", "Orientation=Landscape", "Resolution=150"});
  struct Case {
    short orientation, paper, quality, copies;
    // What the device has to report: the DEVMODE's value where it is offered, otherwise the one
    // from WIN.INI.
    short wantOrientation, wantPaper, wantDpi;
  };
  const Case cases[] = {
      {0, 0, 0, 0, DMORIENT_LANDSCAPE, DMPAPER_LEGAL, 150},  // nothing set: the settings
      {DMORIENT_PORTRAIT, 0, 0, 0, DMORIENT_PORTRAIT, DMPAPER_LEGAL, 150},
      {0, DMPAPER_A4, 0, 0, DMORIENT_LANDSCAPE, DMPAPER_A4, 150},
      {0, DMPAPER_LETTER, 600, 0, DMORIENT_LANDSCAPE, DMPAPER_LETTER, 600},
      {DMORIENT_PORTRAIT, DMPAPER_A4, 75, 3, DMORIENT_PORTRAIT, DMPAPER_A4, 75},
      // Values that are not offered leave the settings.
      {3, 8, 0, 0, DMORIENT_LANDSCAPE, DMPAPER_LEGAL, 150},   // no orientation 3, no A3
      {0, 0, -4, 0, DMORIENT_LANDSCAPE, DMPAPER_LEGAL, 150},  // a draft-to-high quality code
      {0, 0, 200, 0, DMORIENT_LANDSCAPE, DMPAPER_LEGAL, 150},
      {0, 0, 32000, 0, DMORIENT_LANDSCAPE, DMPAPER_LEGAL, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.paper << " " << c.quality);
    DEVMODE in{};
    in.dmSize = sizeof(DEVMODE);
    // The flags are set in every case, even for fields left at zero, so it is the value and not
    // the flag that decides.
    in.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_COPIES;
    in.dmOrientation = c.orientation;
    in.dmPaperSize = c.paper;
    in.dmPrintQuality = c.quality;
    in.dmCopies = c.copies;
    auto d = Device(&in);
    ASSERT_NE(d, nullptr);
    DEVMODE dm = d->DevMode();
    EXPECT_EQ(dm.dmOrientation, c.wantOrientation);
    EXPECT_EQ(dm.dmPaperSize, c.wantPaper);
    EXPECT_EQ(dm.dmPrintQuality, c.wantDpi);
    EXPECT_EQ(dm.dmCopies, 1) << "copies are accepted and one file is written";
    EXPECT_EQ(d->Geometry().dpiX, c.wantDpi);
    const bool landscape = c.wantOrientation == DMORIENT_LANDSCAPE;
    // The orientation has to reach the geometry as well as the DEVMODE: the sheet is wider than it
    // is high exactly when it is landscape.
    EXPECT_EQ(d->Geometry().physicalWidth > d->Geometry().physicalHeight, landscape);
  }
}

TEST_F(PdfPrintTest, DevModeDescribesTheDevice) {
  Settings({"Paper=A4", "Orientation=Landscape", "Resolution=600"});
  DEVMODE dm = Device()->DevMode();
  EXPECT_STREQ(dm.dmDeviceName, "PDF Printer");
  EXPECT_EQ(dm.dmSpecVersion, DM_SPECVERSION);
  EXPECT_EQ(dm.dmDriverVersion, 0x0100);
  // The size of the 16-bit structure; callers that copy dmSize bytes depend on it.
  EXPECT_EQ(dm.dmSize, 64);
  EXPECT_EQ(dm.dmDriverExtra, 0);
  EXPECT_EQ(dm.dmFields, DWORD(DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY));
  // A DEVMODE the device gives back makes the same device again.
  Settings({});
  // The section is empty by now, so A4, landscape and 600 can come from dm only.
  auto again = Device(&dm);
  EXPECT_EQ(again->DevMode().dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(again->DevMode().dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(again->DevMode().dmPrintQuality, 600);

  // The name field has 32 bytes, so 31 of the 40 characters fit ahead of the closing zero.
  auto longName = driver_->CreateDevice(std::string(40, 'N').c_str(), kPort, nullptr);
  DEVMODE cut = longName->DevMode();
  EXPECT_EQ(std::string(cut.dmDeviceName), std::string(31, 'N')) << "cut, NUL-terminated";
}

TEST_F(PdfPrintTest, OffersLetterLegalAndA4) {
  auto papers = driver_->Papers();
  ASSERT_EQ(papers.size(), 3u);
  struct Want {
    short code;
    const char* name;
    short w, l;
  };
  // Sizes are in tenths of a millimetre: 8.5 inches are 215.9 mm and so 2159, and 14 inches are
  // 355.6 mm and so 3556. The order counts too, as the set-up dialog lists the papers in table
  // order.
  const Want want[] = {{DMPAPER_LETTER, "Letter", 2159, 2794},
                       {DMPAPER_LEGAL, "Legal", 2159, 3556},
                       {DMPAPER_A4, "A4", 2100, 2970}};
  for (size_t i = 0; i < papers.size(); ++i) {
    EXPECT_EQ(papers[i].code, want[i].code);
    EXPECT_STREQ(papers[i].name, want[i].name);
    EXPECT_EQ(papers[i].widthTenthsMm, want[i].w);
    EXPECT_EQ(papers[i].lengthTenthsMm, want[i].l);
  }
}

TEST_F(PdfPrintTest, PrintableAreaIsThePageLessAQuarterInchEachSide) {
  struct Case {
    const char* paper;
    bool landscape;
    int dpi;
    int physW, physH, printW, printH, offset;
  };
  // The sheet and the margin are rounded to whole dots first, and the margin is then taken off
  // twice. Letter at 75 dpi is 637.5 dots wide, so 638; the margin of 18.75 becomes 19, and 638 -
  // 38 leaves 600. Legal at 150 dpi has a margin of 37.5, so 38, and 1275 - 76 leaves 1199.
  // Rounding the printable size by itself could give other numbers.
  const Case cases[] = {
      {"Letter", false, 300, 2550, 3300, 2400, 3150, 75},
      {"Letter", true, 300, 3300, 2550, 3150, 2400, 75},
      {"Letter", false, 600, 5100, 6600, 4800, 6300, 150},
      {"Letter", false, 75, 638, 825, 600, 787, 19},  // 637.5 and 18.75 dots rounded
      {"Legal", false, 150, 1275, 2100, 1199, 2024, 38},
      {"Legal", true, 300, 4200, 2550, 4050, 2400, 75},
      {"Legal", true, 75, 1050, 638, 1012, 600, 19},
      {"A4", false, 300, 2480, 3508, 2330, 3358, 75},
      {"A4", true, 600, 7016, 4961, 6716, 4661, 150},
      {"A4", false, 75, 620, 877, 582, 839, 19},
      {"A4", true, 150, 1754, 1240, 1678, 1164, 38},
  };
  for (const Case& c : cases) {
    // The strings are kept in locals because Settings takes bare pointers to their text.
    const std::string paper = std::string("Paper=") + c.paper;
    const std::string dpi = "Resolution=" + std::to_string(c.dpi);
    Settings({paper.c_str(), c.landscape ? "Orientation=Landscape" : "Orientation=Portrait",
              dpi.c_str()});
    SCOPED_TRACE(paper + (c.landscape ? " landscape " : " portrait ") + dpi);
    PrinterGeometry g = Device()->Geometry();
    EXPECT_EQ(g.physicalWidth, c.physW);
    EXPECT_EQ(g.physicalHeight, c.physH);
    EXPECT_EQ(g.printableWidth, c.printW);
    EXPECT_EQ(g.printableHeight, c.printH);
    EXPECT_EQ(g.offsetX, c.offset);
    EXPECT_EQ(g.offsetY, c.offset);
    // Page layouts work the offsets out from the two sizes.
    EXPECT_EQ((g.physicalWidth - g.printableWidth) / 2, g.offsetX);
    EXPECT_EQ((g.physicalHeight - g.printableHeight) / 2, g.offsetY);
  }
}

TEST_F(PdfPrintTest, TwoPageJobWritesOnePdfWithTwoPagesOfThePaperSize) {
  SettingsWithOutput({"Paper=A4", "Orientation=Landscape", "Resolution=75"});
  auto d = Device();
  PrinterGeometry g = d->Geometry();
  EXPECT_FALSE(d->DocumentOpen());
  EXPECT_GT(d->BeginDocument("LORVA - Plot 1"), 0);
  EXPECT_TRUE(d->DocumentOpen());
  TestPage page(g);
  EXPECT_GT(d->WritePage(page.view), 0);
  EXPECT_GT(d->WritePage(page.view), 0);
  EXPECT_TRUE(FilesIn(OutHost()).empty()) << "nothing is written before the end";
  EXPECT_GT(d->EndDocument(), 0);
  EXPECT_FALSE(d->DocumentOpen());

  ASSERT_EQ(FilesIn(OutHost()), std::vector<std::string>{"LORVA - Plot 1.pdf"});
  const std::string path = OutHost() + "/LORVA - Plot 1.pdf";
  int pages = 0;
  EXPECT_EQ(QpdfProblems(path, &pages), "");
  EXPECT_EQ(pages, 2);
  const std::string pdf = ReadHostFile(path);
  // A4 on its side in points: 297 mm are 841.8898 and 210 mm are 595.2756. Both pages must carry
  // the turned sheet.
  EXPECT_EQ(Matches(pdf, R"(/MediaBox \[0 0 ([0-9. ]+)\])"),
            (std::vector<std::string>{"841.8898 595.2756", "841.8898 595.2756"}));
  // At 75 dpi the turned sheet is 877 by 620 dots, and taking off 19 on each side leaves 839 by
  // 582.
  EXPECT_EQ(Matches(pdf, R"(/Width ([0-9]+ /Height [0-9]+))"),
            (std::vector<std::string>{"839 /Height 582", "839 /Height 582"}));
  // The image sits a quarter inch (19 dots) in, one dot per 1/75 inch.
  EXPECT_EQ(Matches(pdf, R"(\nq\n([-0-9. ]+) cm\n)"),
            (std::vector<std::string>{"805.44 0 0 558.72 18.24 18.3156",
                                      "805.44 0 0 558.72 18.24 18.3156"}));
  EXPECT_NE(pdf.find("/Title <FEFF004C004F0052005600410020002D00200050006C006F007400200031>"),
            std::string::npos);
}

// Covers the two ways a job ends without EndDocument: AbortDocument, and the device being
// destroyed while the job is open. The pages are held in memory until the end, so neither has a
// file to clean up.
TEST_F(PdfPrintTest, AbortedOrUnfinishedJobsLeaveNoFile) {
  SettingsWithOutput({"Resolution=75"});
  {
    auto d = Device();
    TestPage page(d->Geometry());
    ASSERT_GT(d->BeginDocument("Aborted"), 0);
    ASSERT_GT(d->WritePage(page.view), 0);
    d->AbortDocument();
    EXPECT_FALSE(d->DocumentOpen());
    EXPECT_EQ(d->WritePage(page.view), SP_ERROR) << "the job is gone";
    EXPECT_EQ(d->EndDocument(), SP_ERROR);
    d->AbortDocument();  // with no job: nothing happens

    // Starting again on the same device also shows that the abort released the job.
    ASSERT_GT(d->BeginDocument("Unfinished"), 0);
    ASSERT_GT(d->WritePage(page.view), 0);
  }  // the device goes with its job open
  EXPECT_TRUE(FilesIn(OutHost()).empty());

  auto d = Device();
  EXPECT_GT(Print(*d, "After"), 0) << "a device prints again after an abort";
  EXPECT_EQ(FilesIn(OutHost()), std::vector<std::string>{"After.pdf"});
}

TEST_F(PdfPrintTest, JobCallsOutOfOrderOrWithTheWrongPageFail) {
  SettingsWithOutput({"Resolution=75"});
  auto d = Device();
  PrinterGeometry g = d->Geometry();
  // One dot too narrow and one too tall, so the width and the height are each tested at the
  // closest wrong value.
  TestPage page(g), narrow(g, g.printableWidth - 1), tall(g, 0, g.printableHeight + 1);
  EXPECT_EQ(d->WritePage(page.view), SP_ERROR) << "no job";
  EXPECT_EQ(d->EndDocument(), SP_ERROR);

  ASSERT_GT(d->BeginDocument("Job"), 0);
  EXPECT_EQ(d->BeginDocument("Second"), SP_ERROR) << "one job at a time";
  EXPECT_EQ(d->WritePage(narrow.view), SP_ERROR);
  EXPECT_EQ(d->WritePage(tall.view), SP_ERROR);
  // This page and the next have the right size and so pass the device's own check; it is the PDF
  // writer that refuses them.
  w16::PrinterPage noPixels = page.view;
  noPixels.rgb = nullptr;
  EXPECT_EQ(d->WritePage(noPixels), SP_ERROR);
  w16::PrinterPage shortRows = page.view;
  // One byte less than a row of pixels needs.
  shortRows.stride -= 1;
  EXPECT_EQ(d->WritePage(shortRows), SP_ERROR);
  EXPECT_TRUE(d->DocumentOpen()) << "a refused page leaves the job open";
  // The refusals must not have spoiled the writer: the same job still takes a good page and ends
  // normally.
  EXPECT_GT(d->WritePage(page.view), 0);
  EXPECT_GT(d->EndDocument(), 0);
  ASSERT_EQ(FilesIn(OutHost()), std::vector<std::string>{"Job.pdf"});
  int pages = 0;
  EXPECT_EQ(QpdfProblems(OutHost() + "/Job.pdf", &pages), "");
  EXPECT_EQ(pages, 1) << "only the page that was taken";

  // A job without pages prints nothing and makes no file.
  ASSERT_GT(d->BeginDocument("Empty"), 0);
  // An empty job succeeds; an error here would make a program report a failed print.
  EXPECT_GT(d->EndDocument(), 0);
  EXPECT_EQ(FilesIn(OutHost()), std::vector<std::string>{"Job.pdf"});
}

TEST_F(PdfPrintTest, MissingOutputFolderRefusesTheJob) {
  WriteIni("WIN.INI", CrLf({"[PDF Printer,PDF:]", "OutputFolder=C:\\NOPE"}));
  auto d = Device();
  w16::testing::DebugCapture log;
  // The folder is checked when the job starts, so the caller learns of it before any page is
  // drawn.
  EXPECT_EQ(d->BeginDocument("Report"), SP_ERROR);
  EXPECT_FALSE(d->DocumentOpen());
  // The whole log is compared, so the refusal has to produce exactly one message.
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"w16: PDF output folder C:\\NOPE does not exist"});

  // A file is not a folder; a folder made later is found at the next job.
  WriteHostFile(cDrive() + "/NOPE", "x");
  EXPECT_EQ(d->BeginDocument("Report"), SP_ERROR);
  fs::remove(cDrive() + "/NOPE");
  // Made in lower case although the setting says NOPE: the DOS path finds it whatever the case.
  fs::create_directories(cDrive() + "/nope");
  // The same device now prints, so the folder is looked up for each job and not once when the
  // device is made.
  EXPECT_GT(Print(*d, "Report"), 0);
  EXPECT_EQ(FilesIn(cDrive() + "/nope"), std::vector<std::string>{"Report.pdf"});
}

TEST_F(PdfPrintTest, OutputFolderGoneAtTheEndFailsTheJob) {
  SettingsWithOutput({"Resolution=75"});
  auto d = Device();
  TestPage page(d->Geometry());
  ASSERT_GT(d->BeginDocument("Report"), 0);
  ASSERT_GT(d->WritePage(page.view), 0);
  // The folder was there at the start and vanishes before the file is created, which happens only
  // in EndDocument.
  fs::remove_all(OutHost());
  w16::testing::DebugCapture log;
  EXPECT_EQ(d->EndDocument(), SP_ERROR) << "not reported as printed";
  // The job is closed even though it failed, so the device is not left blocked.
  EXPECT_FALSE(d->DocumentOpen());
  EXPECT_FALSE(log.text().empty());
  // The driver must not make the missing folder again by itself.
  EXPECT_FALSE(fs::exists(OutHost()));
}

TEST_F(PdfPrintTest, RelativeOutputFolderIsTakenFromTheCurrentDirectoryAtTheJobsStart) {
  // A path without a drive or a leading backslash, so it depends on the current directory.
  WriteIni("WIN.INI", CrLf({"[PDF Printer,PDF:]", "Resolution=75", "OutputFolder=PDFS"}));
  fs::create_directories(cDrive() + "/A/PDFS");
  fs::create_directories(cDrive() + "/B/PDFS");
  // Drives are numbered from 1 for A, so 3 is C.
  ASSERT_TRUE(w16::dos::SetCurrentDrive(3));
  ASSERT_EQ(w16::dos::ChangeDirectory("C:\\A"), 0);
  auto d = Device();
  // The directory changes between making the device and starting the job. Output in B shows that
  // the path is resolved by BeginDocument; resolving it when the device is made would put the file
  // in A.
  ASSERT_EQ(w16::dos::ChangeDirectory("C:\\B"), 0);
  EXPECT_GT(Print(*d, "Report"), 0);
  EXPECT_TRUE(FilesIn(cDrive() + "/A/PDFS").empty());
  EXPECT_EQ(FilesIn(cDrive() + "/B/PDFS"), std::vector<std::string>{"Report.pdf"});
}

TEST_F(PdfPrintTest, DefaultOutputIsDocumentsElseTheCurrentDirectory) {
  WriteIni("WIN.INI", CrLf({"[PDF Printer,PDF:]", "Resolution=75"}));
  fs::create_directories(cDrive() + "/WORK");
  // HOME has no Documents folder yet, so the job has to fall back to this directory.
  ASSERT_EQ(w16::dos::ChangeDirectory("C:\\WORK"), 0);
  ASSERT_TRUE(w16::dos::SetCurrentDrive(3));
  auto d = Device();
  EXPECT_GT(Print(*d, "Here"), 0);
  EXPECT_EQ(FilesIn(cDrive() + "/WORK"), std::vector<std::string>{"Here.pdf"});

  // Documents is looked for at each job's start.
  fs::create_directories(home_.path() + "/Documents");
  // The same device changes its target once Documents exists, and the earlier file stays where it
  // was.
  EXPECT_GT(Print(*d, "Docs"), 0);
  EXPECT_EQ(FilesIn(home_.path() + "/Documents"), std::vector<std::string>{"Docs.pdf"});
  EXPECT_EQ(FilesIn(cDrive() + "/WORK"), std::vector<std::string>{"Here.pdf"});
}

TEST_F(PdfPrintTest, FileNameIsTheCleanedDocumentName) {
  SettingsWithOutput({"Resolution=75"});
  struct Case {
    const char* document;
    std::string file;  // host name, UTF-8
  };
  const Case cases[] = {
      {"Report", "Report.pdf"},
      {"LORVA - Plot 1", "LORVA - Plot 1.pdf"},
      {"Scan (v1.2)-final_B", "Scan (v1.2)-final_B.pdf"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.pdf"},
      {"tab\there\r\n", "tab_here__.pdf"},
      {"Caf\xE9 \x96 50%", "Caf\xC3\xA9 _ 50_.pdf"},  // a letter stays, a dash does not
      {"..", "...pdf"},
      {"..\\..\\up", ".._.._up.pdf"},
      {"", "Document.pdf"},
      {nullptr, "Document.pdf"},
  };
  auto d = Device();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document ? c.document : "(null)");
    ASSERT_GT(Print(*d, c.document), 0);
    EXPECT_EQ(FilesIn(OutHost()), std::vector<std::string>{c.file});
    // The folder is emptied after each case; otherwise the second "Document.pdf" would get a
    // number.
    fs::remove_all(OutHost());
    fs::create_directories(OutHost());
  }
}

TEST_F(PdfPrintTest, LongNamesAreCutToAHundredCharacters) {
  SettingsWithOutput({"Resolution=75"});
  auto d = Device();
  // The b is the hundredth character and the c the first one to go, so a cut that is off by one in
  // either direction shows.
  const std::string name = std::string(99, 'a') + "bc" + std::string(50, 'd');
  ASSERT_GT(Print(*d, name.c_str()), 0);
  ASSERT_GT(Print(*d, name.c_str()), 0);
  const std::string kept = std::string(99, 'a') + "b";
  // The number is added after the cut, so the second name is longer than a hundred characters. It
  // sorts first because a space comes before a dot.
  EXPECT_EQ(FilesIn(OutHost()), (std::vector<std::string>{kept + " (2).pdf", kept + ".pdf"}));
  // The title keeps the whole name.
  const std::string pdf = ReadHostFile(OutHost() + "/" + kept + ".pdf");
  // 0064 is "d" in UTF-16, so the title still ends in the letters that the file name lost.
  EXPECT_NE(pdf.find("00640064>"), std::string::npos);
}

TEST_F(PdfPrintTest, ExistingFilesAreNeverReplaced) {
  SettingsWithOutput({"Resolution=75"});
  struct Case {
    std::vector<std::string> existing;  // "name/" is a folder
    std::string written;
  };
  // The first free number is taken, counting from 2: with (3) in use and (2) free, the result is
  // (2). A folder of the same name blocks it as a file does, but "Report" without an extension is
  // another name and does not.
  const Case cases[] = {
      {{}, "Report.pdf"},
      {{"Report.pdf"}, "Report (2).pdf"},
      {{"Report.pdf", "Report (2).pdf"}, "Report (3).pdf"},
      {{"Report.pdf", "Report (3).pdf"}, "Report (2).pdf"},
      {{"REPORT.PDF"}, "Report (2).pdf"},  // DOS names ignore case
      {{"Report.pdf/"}, "Report (2).pdf"},
      {{"Report"}, "Report.pdf"},
  };
  auto d = Device();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    fs::remove_all(OutHost());
    fs::create_directories(OutHost());
    // Existing files are given a text of their own, so that overwriting one would show below.
    for (const std::string& e : c.existing) {
      if (e.back() == '/')
        fs::create_directories(OutHost() + "/" + e);
      else
        WriteHostFile(OutHost() + "/" + e, "keep " + e);
    }
    ASSERT_GT(Print(*d, "Report"), 0);
    std::vector<std::string> want;
    // Folders are listed without the slash that marks them in the table.
    for (const std::string& e : c.existing)
      want.push_back(e.back() == '/' ? e.substr(0, e.size() - 1) : e);
    want.push_back(c.written);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(FilesIn(OutHost()), want);
    for (const std::string& e : c.existing) {
      if (e.back() == '/') continue;
      EXPECT_EQ(ReadHostFile(OutHost() + "/" + e), "keep " + e);
    }
    // rfind from position 0 matches at the very start only, so this asks whether the new file
    // begins with the PDF header.
    EXPECT_EQ(ReadHostFile(OutHost() + "/" + c.written).rfind("%PDF-1.4", 0), 0u);
  }
}

}  // namespace
