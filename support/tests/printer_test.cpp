// Printer device contexts and the printer's set-up entry, for the devices
// WIN.INI names; a driver named by a path is never loaded.
#include "window_fixture.h"

#include <w16/testing/ini.h>

#include <string>

namespace {

using w16::testing::CrLf;
using w16::testing::WriteIni;

class Printer : public WindowTest {
 protected:
  // Both arguments are whole lines, so a test passes the device= key itself and an empty string
  // leaves the entry out of its section.
  static void Devices(const std::string& device, const std::string& devices = "") {
    WriteIni("WIN.INI", CrLf({"[windows]", device.c_str(), "[devices]", devices.c_str()}));
  }
  // An empty default makes a missing note read as "", which the tests below take as proof that the
  // driver's set-up did not run.
  static std::string DeviceModeNote() {
    char note[200];
    GetProfileString("qztest", "devicemode", "", note, sizeof note);
    return note;
  }
  // The test driver QZPRN as a DOS path through the host's root.
  static std::string DriverByPath() {
    std::string path = "Z:" + std::string(QZ_TEST_MODULE_DIR) + "/QZPRN";
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }
};

TEST_F(Printer, DeviceContextsForTheDefaultAndANamedPrinter) {
  // A null name follows the device= entry, while a named printer is looked up as a key under
  // [devices], whose value holds just driver and port.
  Devices("device=PDF Printer,PDFPRINT,PDF:", "PDF Printer=PDFPRINT,PDF:");
  HDC dc = QZCreatePrinterDC(nullptr);
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(dc);
  dc = QZCreatePrinterDC("PDF Printer");
  ASSERT_TRUE(dc);
  DeleteDC(dc);
  // A blank separates the driver from the port as a comma does.
  Devices("device=PDF Printer,PDFPRINT PDF:");
  dc = QZCreatePrinterDC(nullptr);
  EXPECT_TRUE(dc);
  if (dc) DeleteDC(dc);
}

TEST_F(Printer, AnEntryThatIsEmptyOrShortGivesNoDeviceContext) {
  // The entries fail in different ways: no key, no value, blank fields, no port, an empty driver
  // field and a driver that does not exist.
  for (const char* device : {"", "device=", "device=,,,", "device=PDF Printer,PDFPRINT",
                             "device=PDF Printer,,PDF:", "device=PDF Printer,NOSUCH,PDF:"}) {
    SCOPED_TRACE(device);
    Devices(device, "Other=PDFPRINT");
    EXPECT_FALSE(QZCreatePrinterDC(nullptr));
    EXPECT_FALSE(QZCreatePrinterDC("Other")) << "no port";
    EXPECT_FALSE(QZCreatePrinterDC("Missing"));
  }
}

TEST_F(Printer, SetupCallsTheDriversDeviceModeAndUnloadsIt) {
  Devices("device=Test Printer,QZPRN,LPT1:");
  HWND owner = Frame();
  EXPECT_TRUE(QZPrinterSetup(owner));
  char expected[64];
  // The note must repeat the owner's handle as four hex digits, then the printer and port exactly
  // as they stand in the entry.
  wsprintf(expected, "%04x|Test Printer|LPT1:|1", static_cast<UINT>(static_cast<WORD>(owner)));
  EXPECT_EQ(DeviceModeNote(), expected);
  EXPECT_FALSE(GetModuleHandle("QZPRN")) << "the driver is unloaded";
}

TEST_F(Printer, SetupReachesThePdfPrintersOwnSetup) {
  Devices("device=PDF Printer,PDFPRINT,PDF:");
  // Its set-up dialog, where the driver shows one, is cancelled.
  h->whenIdle(
      [this] { return static_cast<bool>(h->find({.text = "PDF Printer Setup"})); },
      [this] { PostMessage(h->find({.text = "PDF Printer Setup"}), WM_COMMAND, IDCANCEL, 0); });
  EXPECT_TRUE(QZPrinterSetup(Frame()));
  EXPECT_FALSE(GetModuleHandle("PDFPRINT"));
}

TEST_F(Printer, SetupWithoutPrinterDriverOrEntryGivesZero) {
  // The last entry names a driver that exists but gives no port, so the empty note further down
  // shows that set-up stopped before calling it.
  for (const char* device : {"", "device=*", "device=Test Printer,NOSUCH,LPT1:",
                             "device=No Setup,QZNODM,LPT1:", "device=Test Printer,QZPRN"}) {
    SCOPED_TRACE(device);
    Devices(device);
    EXPECT_FALSE(QZPrinterSetup(HWND()));
  }
  EXPECT_FALSE(GetModuleHandle("QZNODM")) << "a driver without set-up is unloaded";
  EXPECT_EQ(DeviceModeNote(), "");
}

TEST_F(Printer, ADriverNamedByAPathIsNeverLoaded) {
  // The same driver loads by its bare name.
  std::string byPath = DriverByPath();
  // Backslash, forward slash and a bare drive colon each mark a path, with or without a full
  // folder in front.
  for (const std::string& driver : {byPath, std::string("..\\qzmodules\\QZPRN"),
                                    std::string("qzmodules/QZPRN"), std::string("Z:QZPRN")}) {
    SCOPED_TRACE(driver);
    Devices("device=Test Printer," + driver + ",LPT1:", "Test Printer=" + driver + ",LPT1:");
    EXPECT_FALSE(QZPrinterSetup(HWND()));
    EXPECT_FALSE(QZCreatePrinterDC(nullptr));
    EXPECT_FALSE(QZCreatePrinterDC("Test Printer"));
  }
  EXPECT_EQ(DeviceModeNote(), "") << "no driver code ran";
  EXPECT_FALSE(GetModuleHandle("QZPRN"));
}

TEST_F(Printer, TheCallersTokenPositionSurvivesReadingThePrinter) {
  Devices("device=Test Printer,QZPRN,LPT1:");
  char text[] = "a,b";
  // This leaves the saved position at "b"; if set-up split the device= entry through the same
  // saved position, the caller's next token would be lost.
  EXPECT_STREQ(QZStrTok(text, ","), "a");
  QZPrinterSetup(HWND());
  EXPECT_STREQ(QZStrTok(nullptr, ","), "b");
}

}  // namespace
