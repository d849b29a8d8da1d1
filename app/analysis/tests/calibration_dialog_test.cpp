// The two calibration dialogs and calibration mode in the running program,
// on real image windows and the data worksheet.
#include "calibration.h"
#include "measurement.h"
#include "dialog_helpers.h"
#include "pexal_fixture.h"
#include "record_fields.h"

#include <commands.h>
#include <image_windows.h>
#include <pictal.h>
#include <settings.h>
#include <status.h>
#include <worksheet_glue.h>
#include <task_modes.h>
#include <tabrin.h>

#include <w16/testing/common_dialogs.h>
#include <w16/testing/debug_capture.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using w16::testing::Harness;

// Opens a 20 by 20 grey image whose pixel values tell where they lie: counted from the bottom
// left, (3, 4) holds 43 and (19, 19) holds 209, so the largest still fits a byte. Tests rely on
// this to name the value a click must yield. The builder's y runs from the top, hence 19 - y.
HWND OpenGrey(const char* path = "C:\\CELLS.TIF") {
  // Stays null if the creation fails. The check is an EXPECT because gtest's ASSERT macros cannot
  // be used in a function that returns a value.
  HWND w = HWND();
  // Pixel (x, y) from the bottom holds x + 10 * y.
  EXPECT_TRUE(CreateImageWindowFromDib(NewGreyDib(20, 20, [](int x, int y) { return x + 10 * (19 - y); }),
                                       0, 1.0, nullptr, path, &w));
  return w;
}

// Calls the installed mouse handler directly instead of posting a message, so the click has taken
// effect on return. Passing null to SetMouseHandler reads the handler and leaves it in place,
// which is why clicks can be repeated in a loop. When the last click ends calibration mode, the
// next query gives the handler that was there before.
short Click(HWND w, int x, int y) {
  return SetMouseHandler(nullptr)(w, WM_LBUTTONDOWN, MK_LBUTTON, AtPixel(w, x, y));
}

// Drives dialogs that block their caller. A test first queues steps with OnIntensity or OnSpatial,
// then calls the function that opens the dialog; the steps run in queue order while that call is
// still waiting, and the last must close the dialog or the call does not return. What a step
// captures by reference must therefore live until the call is over. A step that leaves the dialog
// open hands it on to the next step queued.
class CalibrationDialogTest : public PexalTest {
 protected:
  // The next step with the dialog of that caption up and no message box
  // over it.
  void OnDialog(const char* caption, std::function<void(HWND)> action) {
    // Copied into a string so that the waiting condition owns the text and does not depend on the
    // caller's pointer.
    std::string want = caption;
    harness.whenIdle(
        [want] {
          // Without the box check, a step queued after a refused OK could act on the dialog while
          // the refusal is still being shown, before focus has gone back to the faulty field.
          HWND d = w16::testing::activeDialog();
          return d && Caption(d) == want && !BoxShowing();
        },
        [action] { action(w16::testing::activeDialog()); });
  }
  void OnIntensity(std::function<void(HWND)> action) { OnDialog("Intensity Calibration", action); }
  void OnSpatial(std::function<void(HWND)> action) { OnDialog("Spatial Calibration", action); }
  // Queued, so the step returns before the dialog reacts. Used for buttons that end the dialog or
  // may raise a message box: a sent message would hold the step inside that box's own loop.
  static void Post(HWND d, int id) { PostMessage(d, WM_COMMAND, WPARAM(id), 0); }
  // Handled before it returns, so the next line of a step can already read the new state, such as
  // a button that a method has just enabled.
  static void Send(HWND d, int id) { SendMessage(d, WM_COMMAND, WPARAM(id), 0); }
  // Setting an edit control's text sends the dialog a change notification at once, just as typing
  // does. In the spatial dialog that can switch the method, so the order of these calls matters.
  static void Set(HWND d, int id, const char* text) { SetDlgItemText(d, id, text); }
  static bool Focused(HWND d, int id) { return GetFocus() == GetDlgItem(d, id); }
  // Gives an empty string when no box has come up, since back() on an empty container is
  // undefined.
  std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().text; }
  // The program's text, also before it runs.
  static std::string Str(WORD id) {
    // Reads from the PEXAL module's own string table, so the expected texts follow the resources
    // instead of being repeated here. Texts of 512 characters or more would be cut to fit the
    // buffer.
    char text[512] = "";
    LoadString(GetModuleHandle("PEXAL"), id, text, sizeof text);
    return text;
  }
};

// --- Intensity ---

TEST_F(CalibrationDialogTest, IntensityCalibrationNeedsAGreyActiveImage) {
  std::vector<std::string> seen;
  ASSERT_EQ(Run("", [&] {
              // No dialog step is queued for either call: both must be refused with a message box
              // before a dialog appears.
              OpenIntensityCalibration();
              seen.push_back(LastBox());
              HWND w = HWND();
              // The second attempt has an active image, but not one of 8 bits per pixel grey, so
              // the refusal has to come from the format and not from a missing window.
              ASSERT_TRUE(CreateImageWindowFromDib(NewTestDib(8, 8, 4, 16), 0, 1.0, nullptr,
                                                   "C:\\COLOUR.BMP", &w));
              OpenIntensityCalibration();
              seen.push_back(LastBox());
            }),
            0);
  // A failed ASSERT inside the script leaves just that lambda, so the count is checked here before
  // the two entries are indexed.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "All image windows inactive.");
  EXPECT_EQ(seen[1], "Operation requires an 8 bit per pixel monochrome image");
}

TEST_F(CalibrationDialogTest, TwoPointsBuildTheTableAndEveryChangeMarksTheImage) {
  struct Seen {
    bool startsOnNone = false, imageGreyed = false, imageEnabled = false;
    bool reopensOnTwoPoints = false;
    std::string pixelAfterCancel;
  } seen;
  CalibrationData first{}, noneOk{};
  short markFirst = 0, markNone = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              OnIntensity([&](HWND d) {
                seen.startsOnNone = IsDlgButtonChecked(d, 128);
                seen.imageGreyed = !IsWindowEnabled(GetDlgItem(d, 127));
                // Buttons 128, 129 and 130 select no calibration, two points and multiple points.
                // Button 127, which goes to the image for points, is greyed for the first and must
                // become usable as soon as two points are chosen.
                Send(d, 129);
                seen.imageEnabled = IsWindowEnabled(GetDlgItem(d, 127));
                // Fields 124 and 123 take the two pixel values, 131 and 122 the calibrated values
                // that belong to them, and 126 the unit. Here pixel 10 means 1 and pixel 20 means
                // 2.
                Set(d, 124, "10");
                Set(d, 123, "20");
                Set(d, 131, "1");
                Set(d, 122, "2");
                Set(d, 126, "OD");
                Post(d, IDOK);
              });
              OpenIntensityCalibration();
              first = Cal(w);
              markFirst = Modified(w);

              // Only the method changes: the image is offered for saving all
              // the same.
              Modified(w) = 0;
              OnIntensity([&](HWND d) {
                seen.reopensOnTwoPoints = IsDlgButtonChecked(d, 129);
                Send(d, 128);
                Post(d, IDOK);
              });
              OpenIntensityCalibration();
              noneOk = Cal(w);
              markNone = Modified(w);

              // An edit followed by Cancel must leave no trace: the next opening has to show the
              // 10 accepted earlier and not 99.
              OnIntensity([&](HWND d) {
                Set(d, 124, "99");
                Post(d, IDCANCEL);
              });
              OpenIntensityCalibration();
              OnIntensity([&](HWND d) {
                seen.pixelAfterCancel = Text(d, 124);
                Post(d, IDCANCEL);
              });
              OpenIntensityCalibration();
              // Leaves the image unmarked, so that the end of the run has no change to offer for
              // saving; the box list is expected to be empty afterwards.
              Modified(w) = 0;
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_TRUE(seen.startsOnNone);
  EXPECT_TRUE(seen.imageGreyed);
  EXPECT_TRUE(seen.imageEnabled);
  EXPECT_EQ(first.intensityFlag, 1);
  // The line through (10, 1) and (20, 2) has slope 0.1 and passes through zero, so entry 15 is 1.5
  // and entry 255 is 25.5. Values outside the two points are extrapolated, not clamped.
  EXPECT_NEAR(first.intensityTable[0], 0.0, 1e-12);
  EXPECT_NEAR(first.intensityTable[15], 1.5, 1e-12);
  EXPECT_NEAR(first.intensityTable[255], 25.5, 1e-12);
  EXPECT_STREQ(first.intensityUnit, "OD");
  EXPECT_EQ(markFirst, 1);
  EXPECT_TRUE(seen.reopensOnTwoPoints);
  // Choosing no calibration clears the flag alone; the table computed before is kept in the
  // image's block.
  EXPECT_EQ(noneOk.intensityFlag, 0);
  EXPECT_EQ(std::memcmp(noneOk.intensityTable, first.intensityTable, sizeof first.intensityTable), 0)
      << "the table stays";
  EXPECT_EQ(markNone, 1);
  EXPECT_EQ(seen.pixelAfterCancel, "10");
}

TEST_F(CalibrationDialogTest, TwoPointValuesAreCheckedInOrder) {
  struct Case {
    const char *p1, *p2, *u1, *u2;
    WORD message;
    int focus;
  };
  // The third case has equal pixel values and equal calibrated values, so its message shows that
  // the pixel values are compared first. 65546 is 65536 + 10 and would pass as 10 if it were cut
  // to 16 bits; 256 is the first number above the pixel range.
  const Case cases[] = {
      {"x", "20", "1", "2", 22635, 124},    {"10", "", "1", "2", 22635, 123},
      {"10", "10", "1", "1", 22636, 124},   {"10", "20", "1", "1", 22637, 131},
      {"65546", "10", "1", "2", 22635, 124}, {"10", "256", "1", "2", 22635, 123},
  };
  std::vector<bool> focus, open;
  CalibrationData after{};
  ASSERT_EQ(Run("", [&] {
              // One dialog serves the whole table of cases. This step picks the method, then two
              // steps per case follow: one enters values and presses OK, the other looks at the
              // dialog after the refusal. The last step cancels, which lets the single opening
              // call below return.
              HWND w = OpenGrey();
              OnIntensity([](HWND d) { Send(d, 129); });
              for (const Case& c : cases) {
                // The reference captured here is to an element of the array, which outlives the
                // loop, so the step may run long after this iteration has ended.
                OnIntensity([&c](HWND d) {
                  Set(d, 124, c.p1);
                  Set(d, 123, c.p2);
                  Set(d, 131, c.u1);
                  Set(d, 122, c.u2);
                  Post(d, IDOK);
                });
                OnIntensity([&, c](HWND d) {
                  focus.push_back(Focused(d, c.focus));
                  // A refused OK must leave the dialog standing, with focus on the field to
                  // correct.
                  open.push_back(IsWindow(d));
                });
              }
              OnIntensity([](HWND d) { Post(d, IDCANCEL); });
              OpenIntensityCalibration();
              after = Cal(w);
            }),
            0);
  // One box per case, in case order. The loop below indexes the boxes by case number, so a missing
  // or extra box has to stop the test here.
  ASSERT_EQ(boxes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(boxes[i].text, Str(cases[i].message)) << i;
    EXPECT_TRUE(focus[i]) << i;
    EXPECT_TRUE(open[i]) << i;
  }
  EXPECT_EQ(boxes[0].caption, "Calibration");
  EXPECT_EQ(after.intensityFlag, 0);
}

// Column c (0-based) of the program's worksheet gets the values from row 0.
void PutColumn(WORD column, std::initializer_list<double> values) {
  // The handle is asked of the worksheet window at the time of the call, so the program must
  // already be running; tests call this from inside their Run script.
  const HDW hdw = HDW(SendMessage(hWndDW, 0x0D00, 120, 0));
  WORD row = 0;
  for (double v : values) {
    DWCell cell;
    const QZREAL real = QZRealFromLongDouble(v);
    DWBUILDNUMERIC(&cell, &real);
    // Rows fill downward from 0. Dialog fields and messages count from 1 instead: the 300 that
    // PutColumn(4, {5, 300}) stores in row 1 is reported as row 2, column 5.
    DWPUTN(hdw, &cell, column, row++, 1);
  }
}

TEST_F(CalibrationDialogTest, MultiplePointsComeFromCheckedWorksheetColumns) {
  struct Case {
    const char *uncal, *cal;
    std::string message;
    int focus;
  };
  // Column 1 holds three values and column 7 just one, and that pair draws 22634 rather than the
  // two-point message. Columns 7 and 8 hold one value each, which is what it takes to reach the
  // two-point message. Columns 3 and 4 agree in length, but the pixel values 10.2 and 10.7 count
  // as the same: both give 10 with the fraction dropped, where rounding would give 10 and 11.
  const Case cases[] = {
      {"0", "2", Str(22630), 132},
      {"1", "x", Str(22632), 125},
      {"1", "1", Str(22633), 125},
      {"1", "7", Str(22634), 125},
      {"7", "8", "At least two points are needed for a multi-point calibration.  The data worksheet "
                 "columns you have specified, 7 and 8, contain fewer than two data points.", 125},
      {"5", "6", "The pixel intensity value in row 2, column 5 of the data worksheet is invalid.\n\n"
                 "Pixel intensity values must be integers between 0 and 255 (inclusive).", 132},
      {"3", "4", "All of the uncalibrated intensities in column 3 are the same.  Please correct the "
                 "data before continuing.", 132},
  };
  std::vector<bool> focus;
  CalibrationData after{};
  ASSERT_EQ(Run("", [&] {
              // The column arguments are one less than the numbers typed in the cases. Columns 1
              // and 2 form the valid pair that the last step uses to get out of the dialog.
              PutColumn(0, {10, 20, 30});
              PutColumn(1, {5, 7, 3});
              PutColumn(2, {10.2, 10.7});
              PutColumn(3, {1, 2});
              PutColumn(4, {5, 300});
              PutColumn(5, {1, 2});
              PutColumn(6, {1});
              PutColumn(7, {1});
              HWND w = OpenGrey();
              OnIntensity([](HWND d) { Send(d, 130); });
              for (const Case& c : cases) {
                // Both fields are rewritten for each case, so no column number is left over from
                // the case before.
                OnIntensity([&c](HWND d) {
                  Set(d, 132, c.uncal);
                  Set(d, 125, c.cal);
                  Post(d, IDOK);
                });
                OnIntensity([&, c](HWND d) { focus.push_back(Focused(d, c.focus)); });
              }
              // Runs with the dialog still up after the last refusal. The block is read before the
              // valid columns are entered, because the OK that follows is accepted and changes it.
              OnIntensity([&](HWND d) {
                after = Cal(w);  // nothing changed by the refused attempts
                Set(d, 132, "1");
                Set(d, 125, "2");
                Post(d, IDOK);
              });
              OpenIntensityCalibration();
              // The accepted OK marked the image, and a marked image would be offered for saving
              // at the end of the run.
              Modified(w) = 0;
            }),
            0);
  ASSERT_EQ(boxes.size(), std::size(cases)) << LastBox();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(boxes[i].text, cases[i].message) << i;
    EXPECT_TRUE(focus[i]) << i;
  }
  EXPECT_EQ(after.intensityFlag, 0);
}

TEST_F(CalibrationDialogTest, AValidMultiPointTableIsBuiltFromTheWorksheet) {
  CalibrationData after{};
  short mark = 0;
  ASSERT_EQ(Run("", [&] {
              PutColumn(0, {10, 20, 30});
              PutColumn(1, {5, 7, 3});
              HWND w = OpenGrey();
              // The column fields are left as the dialog shows them. The table expected below
              // needs them to name columns 1 and 2, the two filled above.
              OnIntensity([](HWND d) {
                Send(d, 130);
                Post(d, IDOK);
              });
              OpenIntensityCalibration();
              after = Cal(w);
              mark = Modified(w);
              Modified(w) = 0;
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_EQ(after.intensityFlag, 1);
  // The points (10, 5), (20, 7) and (30, 3) are joined by straight lines, and the end lines are
  // carried on past the points. Entry 0 is 5 - 10 * 0.2 = 3, entry 25 is 7 - 5 * 0.4 = 5, and
  // entry 255 is 3 - 225 * 0.4 = -87.
  EXPECT_NEAR(after.intensityTable[0], 3.0, 1e-12);
  EXPECT_NEAR(after.intensityTable[25], 5.0, 1e-12);
  EXPECT_NEAR(after.intensityTable[255], -87.0, 1e-12);
  EXPECT_EQ(mark, 1);
}

// --- Spatial ---

TEST_F(CalibrationDialogTest, EditsChooseTheirMethodAndThePreviewFollows) {
  struct Seen {
    std::string initialRatio, rawPreview, firstEditPreview, threePreview, badPreview, linePreview;
    short afterDistance = 0, afterReference = 0, afterPoint = 0, afterUnit = 0;
    bool imageGreyed = false;
  } seen;
  ASSERT_EQ(Run("", [&] {
              OpenGrey();
              OnSpatial([&](HWND d) {
                // Button 159 is the raw pixel method, which needs no points, so the image button
                // 111 is greyed with it.
                seen.imageGreyed = IsDlgButtonChecked(d, 159) && !IsWindowEnabled(GetDlgItem(d, 111));
                seen.rawPreview = Text(d, 140);
                // Field 108 belongs to the distance method 161 and field 113 to the three-point
                // method 162. The method is read from the shared SpatialWork straight after each
                // edit, with no click on a method button.
                Set(d, 108, "50");
                seen.afterDistance = SpatialWork.method;
                Set(d, 113, "0");
                seen.afterReference = SpatialWork.method;
                // The preview is refreshed before the edit chooses the
                // method, so the next edit shows the ratio.
                seen.firstEditPreview = Text(d, 140);
                Set(d, 115, "0");
                seen.threePreview = Text(d, 140);
                // Text that is no number makes the preview show question marks without a message
                // box; boxes are left to OK.
                Set(d, 117, "x");
                seen.badPreview = Text(d, 140);
                // Gives the pixel points (0, 0), (50, 50) and (100, 100). Three points on one line
                // do not determine the two axes, so there is no ratio to show.
                Set(d, 117, "50");
                Set(d, 119, "50");
                Set(d, 121, "100");
                Set(d, 123, "100");  // on the line of the first two
                seen.linePreview = Text(d, 140);
                Set(d, 144, "3");
                seen.afterPoint = SpatialWork.method;
                // The length unit is shared by the methods, so editing it must leave the one-point
                // method 160 chosen.
                Set(d, 109, "mm");
                seen.afterUnit = SpatialWork.method;
                Post(d, IDCANCEL);
              });
              OpenMorphometricCalibration();
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_TRUE(seen.imageGreyed);
  EXPECT_EQ(seen.rawPreview, "N/A");
  EXPECT_EQ(seen.afterDistance, 161);
  EXPECT_EQ(seen.afterReference, 162);
  EXPECT_EQ(seen.firstEditPreview, "N/A");
  EXPECT_EQ(seen.threePreview, "1.000    ");
  EXPECT_EQ(seen.badPreview, "???");
  EXPECT_EQ(seen.linePreview, "???");
  EXPECT_EQ(seen.afterPoint, 160);
  EXPECT_EQ(seen.afterUnit, 160);
}

TEST_F(CalibrationDialogTest, ThreeReferencePointsAreSolvedAndStored) {
  CalibrationData after{};
  short mark = 0;
  std::string initialRatio, titleBefore, titleAfter;
  // Reads the title of the column assigned to the second measurement entry. The column is looked
  // up afresh at each call, and the worksheet window must exist, so this is called from inside the
  // script.
  auto xyTitle = [] {
    char title[256] = "";
    const HDW hdw = HDW(SendMessage(hWndDW, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
    DWGETCOLUMNTITLE(hdw, WORD(ManualMeasurementSet->entries[1].column), title);
    return std::string(title);
  };
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              Cal(w).pixel[0][0] = {7, 8};  // a set no method here reads
              // Columns are titled for the set of the measurement modes.
              SetTaskMode(TASK_MANUALMEASURE);
              titleBefore = xyTitle();
              OnSpatial([&](HWND d) {
                initialRatio = Text(d, 140);
                // The first edit also selects method 162. Fields 118 and 120 are the user position
                // of point 2, fields 122 and 124 that of point 3; point 1 stays at the origin.
                Set(d, 118, "10");
                Set(d, 120, "0");
                Set(d, 122, "10");
                Set(d, 124, "20");
                Set(d, 109, "mm");
                Set(d, 106, "sq mm");
                Post(d, IDOK);
              });
              OpenMorphometricCalibration();
              after = Cal(w);
              mark = Modified(w);
              titleAfter = xyTitle();
              Modified(w) = 0;
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_EQ(titleBefore, "");
  EXPECT_EQ(titleAfter, "(mm)") << "OK retitles the measurement columns in the new unit";
  EXPECT_EQ(initialRatio, "N/A") << "the preview replaces the ratio for the raw method";
  EXPECT_EQ(after.spatialFlag, 1);
  EXPECT_EQ(after.spatialMethod, 162);
  // Pixels (0, 0), (100, 0) and (100, 100) are given the positions (0, 0), (10, 0) and (10, 20).
  // One pixel is then 10 / 100 = 0.1 mm across and 20 / 100 = 0.2 mm up, with no shear or offset,
  // and the aspect ratio is 0.1 / 0.2 = 0.5.
  const double m[6] = {0.1, 0, 0, 0, 0.2, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(after.matrix[k], m[k], 1e-12) << k;
  EXPECT_NEAR(after.aspectRatio, 0.5, 1e-12);
  EXPECT_EQ(after.fallbackAspect, 1.06);
  EXPECT_EQ(after.reserved, 0.0);
  // In these arrays the first index is the point and the second the set it belongs to; set 2
  // serves the three-point method. The mark planted in set 0 must come through OK untouched.
  EXPECT_EQ(after.pixel[0][0].x, 7);
  EXPECT_EQ(after.pixel[2][2].y, 100);
  EXPECT_EQ(after.user[2][2].Y, 20);
  EXPECT_STREQ(after.lengthUnit, "mm");
  EXPECT_STREQ(after.areaUnit, "sq mm");
  EXPECT_EQ(mark, 1);
}

TEST_F(CalibrationDialogTest, BadSpatialFieldsKeepTheDialogOpen) {
  struct Case {
    short method;
    int id;
    const char* text;
    WORD message;
  };
  // Real-valued fields accept fractions, pixel fields do not: 1.5 is refused in field 121. 40000
  // is a whole number, but lies above 32767, the largest signed 16-bit value.
  const Case cases[] = {
      {160, 144, "x", 22653}, {161, 108, "", 22654}, {162, 118, "ten", 22653},
      {162, 113, "40000", 22652}, {162, 121, "1.5", 22652},
  };
  std::vector<bool> focus;
  CalibrationData after{};
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              for (const Case& c : cases) {
                OnSpatial([&c](HWND d) {
                  // Fields are checked on OK according to the chosen method, so each case needs
                  // its own method in force when OK arrives.
                  Send(d, c.method);
                  Set(d, c.id, c.text);
                  // The edit chose the field's method; the case's is wanted.
                  Send(d, c.method);
                  Post(d, IDOK);
                });
                OnSpatial([&, c](HWND d) {
                  focus.push_back(Focused(d, c.id));
                  // Puts a valid value back, so that the next case can fail on its own field
                  // alone. The pixel fields get 0, which still keeps the three reference pixels
                  // off a common line.
                  Set(d, c.id, c.id == 113 || c.id == 121 ? "0" : "100");
                });
              }
              // Reference pixels on one line: the solve's warning.
              OnSpatial([](HWND d) {
                Send(d, 162);
                Set(d, 117, "50");
                Set(d, 119, "50");
                Set(d, 121, "100");
                Set(d, 123, "100");
                Post(d, IDOK);
              });
              // The warning leaves the dialog open as well, so one more step is needed to close
              // it.
              OnSpatial([](HWND d) { Post(d, IDCANCEL); });
              OpenMorphometricCalibration();
              after = Cal(w);
            }),
            0);
  // The extra box is the warning about reference pixels on one line, which comes last.
  ASSERT_EQ(boxes.size(), std::size(cases) + 1) << LastBox();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(boxes[i].text, Str(cases[i].message)) << i;
    EXPECT_TRUE(focus[i]) << i;
  }
  EXPECT_EQ(boxes.back().text, Str(22656));
  EXPECT_EQ(boxes.back().caption, "Tellurix / Image");
  EXPECT_EQ(after.spatialFlag, 0);
  EXPECT_EQ(after.spatialMethod, 159);
}

TEST_F(CalibrationDialogTest, ADamagedMethodIsShownAsRawPixelsAndKeptUntilOk) {
  bool raw = false, imageGreyed = false;
  short kept = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              // 7 matches none of the method buttons 159 to 162. The dialog has to fall back to
              // raw pixels on screen without writing that choice into the image's block, which
              // Cancel must leave at 7.
              Cal(w).spatialMethod = 7;
              Cal(w).spatialFlag = 1;
              OnSpatial([&](HWND d) {
                raw = IsDlgButtonChecked(d, 159) && !IsDlgButtonChecked(d, 162);
                imageGreyed = !IsWindowEnabled(GetDlgItem(d, IDC_MORPH_IMAGE));
                Post(d, IDCANCEL);
              });
              OpenMorphometricCalibration();
              kept = Cal(w).spatialMethod;
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_TRUE(raw);
  EXPECT_TRUE(imageGreyed);
  EXPECT_EQ(kept, 7);
}

TEST_F(CalibrationDialogTest, CancelPutsThePointsRatiosAndUnitsBack) {
  SpatialWorkingCopy beforeCancel{}, afterCancel{};
  CalibrationData stored{};
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              // Values unlike those the edits produce are planted in the image first, so that a
              // restored working copy can be told from one that was merely reset.
              std::strcpy(Cal(w).lengthUnit, "um");
              Cal(w).aspectRatio = 0.25;
              OnSpatial([&](HWND d) {
                Set(d, 113, "5");
                Set(d, 109, "km");
                // With three points chosen, the preview reads the fields
                // into the working copy.
                Set(d, 114, "6");
                // A snapshot taken during the edit proves that the working copy really had
                // changed; otherwise the comparison after Cancel would show nothing.
                beforeCancel = SpatialWork;
                Post(d, IDCANCEL);
              });
              OpenMorphometricCalibration();
              afterCancel = SpatialWork;
              stored = Cal(w);
            }),
            0);
  EXPECT_EQ(beforeCancel.pixel[0][2].x, 5);
  EXPECT_STREQ(beforeCancel.lengthUnit, "km");
  EXPECT_NE(beforeCancel.aspectRatio, 0.25);
  // SpatialWork is shared by the dialog's openings and outlives them, so Cancel has to refill it;
  // leaving the image's block alone is not enough.
  EXPECT_EQ(afterCancel.pixel[0][2].x, 0);
  EXPECT_EQ(afterCancel.user[0][2].X, 0.0);
  EXPECT_STREQ(afterCancel.lengthUnit, "um");
  EXPECT_EQ(afterCancel.aspectRatio, 0.25);
  EXPECT_STREQ(stored.lengthUnit, "um");
}

// --- Calibration mode ---

bool MenuBarGreyedButLast() {
  HMENU menu = GetMenu(hWndFrame);
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    const bool grey = GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_GRAYED;
    // The last item must be enabled and the ones before it greyed; the first item that breaks this
    // pattern settles the answer.
    if (grey != (i < n - 1)) return false;
  }
  // A bar with no items, or with a lone enabled one, would pass the loop without showing that
  // something was greyed.
  return n > 1;
}

bool MenuBarEnabled() {
  HMENU menu = GetMenu(hWndFrame);
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_GRAYED) return false;
  return true;
}

TEST_F(CalibrationDialogTest, TwoClicksGiveTheTwoPixelValuesAndTheDialogReturns) {
  struct Seen {
    bool box = false, greyed = false, toolsGreyed = false, consumedElsewhere = false;
    std::string status, statusAfterOne, pixel1, pixel2, boxCaption;
    bool back = false, handlerBack = false;
  } seen;
  MouseHandler before = nullptr;
  ASSERT_EQ(Run("", [&] {
              // Opened first, so that the second image is the active one when the dialog is called
              // up and becomes the image to be calibrated.
              HWND other = OpenGrey("C:\\OTHER.TIF");
              HWND w = OpenGrey();
              before = SetMouseHandler(nullptr);
              OnIntensity([](HWND d) {
                Send(d, 129);
                // The image button closes the dialog and starts calibration mode. The opening call
                // then returns with the mode running, so the script can go on to inspect it and
                // click.
                Post(d, IDC_INTEN_IMAGE);
              });
              OpenIntensityCalibration();
              HWND box = CalibrationModeBox();
              seen.box = box && IsWindowVisible(box);
              seen.boxCaption = Caption(box);
              seen.greyed = MenuBarGreyedButLast();
              // The tool buttons are held still with the other commands.
              seen.toolsGreyed = ToolbarHandle() && ToolboxHandle() &&
                                 !KBGETBUTTONSTATE(ToolbarHandle(), 1, 100) &&
                                 !KBGETBUTTONSTATE(ToolboxHandle(), 1, 101);
              seen.status = szStatusText;
              // While the mode is on, a click in another image is swallowed: the handler returns 0
              // and takes no point. The status after the next click confirms it by asking for
              // point 2 and not for point 3.
              seen.consumedElsewhere = SetMouseHandler(nullptr)(other, WM_LBUTTONDOWN, 0,
                                                                AtPixel(other, 1, 1)) == 0;
              Click(w, 3, 4);  // value 43
              seen.statusAfterOne = szStatusText;
              Click(w, 7, 1);  // value 17: the second point ends the mode
              // Read before messages are pumped, so the old handler must be back as soon as the
              // second click has been handled.
              seen.handlerBack = SetMouseHandler(nullptr) == before;
              // The frame reopens the dialog with the values taken.
              OnIntensity([&](HWND d) {
                seen.back = !CalibrationModeBox() && MenuBarEnabled() &&
                            KBGETBUTTONSTATE(ToolbarHandle(), 1, 100);
                seen.pixel1 = Text(d, 124);
                seen.pixel2 = Text(d, 123);
                Post(d, IDCANCEL);
              });
              // The reopening of the dialog waits in the message queue. The step that inspects it
              // has to be queued before this call, which returns once that step has closed the
              // dialog.
              Pump();
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_TRUE(seen.box);
  EXPECT_EQ(seen.boxCaption, "Calibration Mode");
  EXPECT_TRUE(seen.greyed);
  EXPECT_TRUE(seen.toolsGreyed);
  EXPECT_EQ(seen.status, "Click on calibration point 1.");
  EXPECT_TRUE(seen.consumedElsewhere);
  EXPECT_EQ(seen.statusAfterOne, "Click on calibration point 2.");
  EXPECT_TRUE(seen.handlerBack);
  EXPECT_TRUE(seen.back);
  EXPECT_EQ(seen.pixel1, "43");
  EXPECT_EQ(seen.pixel2, "17");
}

TEST_F(CalibrationDialogTest, ClickedIntensitiesGoBelowTheColumnsLastCell) {
  std::string asked;
  bool keptDialog = false;
  long double cells[5] = {};
  ASSERT_EQ(Run("", [&] {
              PutColumn(0, {1, 2});
              HWND w = OpenGrey();
              OnIntensity([](HWND d) {
                Send(d, 130);
                Post(d, IDC_INTEN_IMAGE);
              });
              // Answers the first question with Cancel. It must be set before the dialog opens,
              // because the question comes up while the opening call is still running.
              answers = {IDCANCEL};  // the column holds data: Cancel keeps the dialog
              OnIntensity([&](HWND d) {
                asked = LastBox();
                // Field 132 is the column number for pixel values; focus there lets the user type
                // another column at once.
                keptDialog = Focused(d, 132);
                Post(d, IDC_INTEN_IMAGE);  // and OK to the same question goes on
              });
              OpenIntensityCalibration();
              // The three clicks pick up the values 5, 99 and 20, by the rule x + 10 * y.
              Click(w, 5, 0);
              Click(w, 9, 9);
              Click(w, 0, 2);
              // The multi-point method has no fixed number of points, so the mode box's OK ends it
              // here and transfers what was collected.
              SendMessage(CalibrationModeBox(), WM_COMMAND, IDOK, 0);
              OnIntensity([&](HWND d) {
                // Read while the reopened dialog is up, since the worksheet is out of reach after
                // the run. Rows 0 and 1 must still hold the old 1 and 2, with the clicked values
                // in rows 2 to 4.
                for (WORD r = 0; r < 5; ++r) cells[r] = QZRealToLongDouble(GetWorksheetNumber(r, 0, nullptr));
                Post(d, IDCANCEL);
              });
              Pump();
            }),
            0);
  const long double expected[5] = {1, 2, 5, 99, 20};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(cells[r], expected[r]) << r;
  // The same question comes twice, once cancelled and once accepted, followed by the report of the
  // transfer at index 2.
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(asked, "The column number you have specified for pixel intensity values (column 1) "
                   "already has data in it.\n\nSelct 'OK' to add the new points to the end of the "
                   "column, or 'Cancel' to specify a new column.");
  EXPECT_TRUE(keptDialog);
  EXPECT_EQ(boxes[2].text, "The pixel intensity values for the 3 calibration points you have "
                           "selected have been transferred to column 1 of the data worksheet.");
  EXPECT_EQ(boxes[2].caption, "Calibration");
}

TEST_F(CalibrationDialogTest, TheMaximumOfClickedIntensitiesIsAskedAbout) {
  std::vector<std::string> statuses;
  long double last = -1;
  WORD size = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              OnIntensity([](HWND d) {
                Send(d, 130);
                Set(d, 132, "3");
                Post(d, IDC_INTEN_IMAGE);
              });
              OpenIntensityCalibration();
              // Stops one short of the limit of 256, so that the prompt for the last point can be
              // read before the mode ends itself.
              for (int i = 0; i < 255; ++i) Click(w, i % 20, 2);
              statuses.push_back(szStatusText);
              // The question is raised from within the 256th click, so its answer has to be in
              // place beforehand.
              answers = {IDOK};
              Click(w, 19, 19);
              OnIntensity([&](HWND d) {
                const HDW hdw = HDW(SendMessage(hWndDW, 0x0D00, 120, 0));
                size = DWGETCOLUMNSIZE(hdw, 2);
                // Row 255 is the last of the 256 rows. The final click at (19, 19) gives it 209, a
                // value that the clicks along row 2, from 20 to 39, cannot produce.
                last = QZRealToLongDouble(GetWorksheetNumber(255, 2, nullptr));
                Post(d, IDCANCEL);
              });
              Pump();
            }),
            0);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "You have now collected the maximum number of intensity calibration "
                           "points (256).  Select 'OK' to transfer the data to column 3 in the "
                           "worksheet, or 'Cancel' to discard the points.");
  EXPECT_EQ(boxes[0].caption, "Tellurix / Image");
  EXPECT_EQ(statuses[0], "Click on calibration point 256.");
  EXPECT_EQ(size, 256);
  EXPECT_EQ(last, 19 + 190);
}

TEST_F(CalibrationDialogTest, ClickedPointsReplaceTheMethodsPixelPoints) {
  struct Seen {
    std::string prompt, promptMoved, ref1x, ref3y;
    std::string oldDistance, oldX, oldY;
    short keptAfterOk = -1, droppedAfterCancel = -1;
  } seen;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              Cal(w).spatialMethod = 162;
              Cal(w).spatialFlag = 1;
              // One user unit per pixel along both axes, so that distances and positions measured
              // later equal the pixel figures.
              Cal(w).matrix[0] = Cal(w).matrix[4] = 1;
              // User position of the second reference point; the mode's prompt for that point must
              // quote it as (100.00, 0.00).
              Cal(w).user[1][2] = {100, 0};
              OnSpatial([](HWND d) { Post(d, IDC_MORPH_IMAGE); });
              OpenMorphometricCalibration();
              seen.prompt = szStatusText;
              // A plain move takes no point: the first point must still come from the click at (1,
              // 2), as field 113 shows afterwards.
              SetMouseHandler(nullptr)(w, WM_MOUSEMOVE, 0, AtPixel(w, 6, 9));
              Click(w, 1, 2);
              seen.promptMoved = szStatusText;
              Click(w, 11, 2);
              Click(w, 11, 12);  // the third point ends the mode
              OnSpatial([&](HWND d) {
                seen.ref1x = Text(d, 113);
                seen.ref3y = Text(d, 123);
                // Two points under the working calibration: pixel 1:1.
                Send(d, 161);
                Post(d, IDC_MORPH_IMAGE);
              });
              // Reopens the dialog and runs the step above, which starts the mode again with its
              // image button. On return the next clicks already count for the newly chosen method.
              Pump();
              Click(w, 0, 0);
              // The points (0, 0) and (3, 4) lie 5 apart at one unit per pixel, which is the old
              // distance the reopened dialog must show.
              Click(w, 3, 4);
              OnSpatial([&](HWND d) {
                seen.oldDistance = Text(d, 108);
                Send(d, 160);
                Post(d, IDC_MORPH_IMAGE);
              });
              Pump();
              // The one-point method is complete after a single click, whose position becomes the
              // old X and Y.
              Click(w, 5, 6);
              OnSpatial([&](HWND d) {
                seen.oldX = Text(d, 142);
                seen.oldY = Text(d, 143);
                Send(d, 162);
                Post(d, IDC_MORPH_IMAGE);
              });
              Pump();
              // "OK" of the mode box keeps the points clicked so far.
              Click(w, 8, 9);
              SendMessage(CalibrationModeBox(), WM_COMMAND, IDOK, 0);
              OnSpatial([&](HWND d) {
                seen.keptAfterOk = SpatialWork.pixel[0][2].x;
                Post(d, IDC_MORPH_IMAGE);
              });
              Pump();
              // This point is dropped by Cancel on the mode box, so the x of 8 kept by the earlier
              // OK must still stand and not become 15.
              Click(w, 15, 9);
              SendMessage(CalibrationModeBox(), WM_COMMAND, IDCANCEL, 0);
              OnSpatial([&](HWND d) {
                seen.droppedAfterCancel = SpatialWork.pixel[0][2].x;
                Post(d, IDCANCEL);
              });
              Pump();
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_EQ(seen.prompt,
            "Click on calibration point 1 at ( 0.00, 0.00) Current Uncalibrated Location: 0,0");
  EXPECT_EQ(seen.promptMoved,
            "Click on calibration point 2 at (100.00, 0.00) Current Uncalibrated Location: 1,2");
  EXPECT_EQ(seen.ref1x, "1");
  EXPECT_EQ(seen.ref3y, "12");
  EXPECT_EQ(seen.oldDistance, "   5.000");
  EXPECT_EQ(seen.oldX, "    5.000");
  EXPECT_EQ(seen.oldY, "    6.000");
  EXPECT_EQ(seen.keptAfterOk, 8);
  EXPECT_EQ(seen.droppedAfterCancel, 8);
}

// --- Pictures ---

std::string Reference(const char* name) {
  return std::string(PEXAL_ANALYSIS_TEST_DATA) + "/" + name;
}

TEST_F(CalibrationDialogTest, TheSpatialDialogBesideAnImageShowsItsReferencePoints) {
  std::vector<uint8_t> screen;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              Cal(w).spatialFlag = 1;
              Cal(w).spatialMethod = 162;
              // The scales, ratio and user points agree with one another: 100 pixels make 10 mm
              // across and 20 mm up. The picture thus shows a consistent three-point calibration.
              Cal(w).matrix[0] = 0.1;
              Cal(w).matrix[4] = 0.2;
              Cal(w).aspectRatio = 0.5;
              Cal(w).user[1][2] = {10, 0};
              Cal(w).user[2][2] = {10, 20};
              std::strcpy(Cal(w).lengthUnit, "mm");
              std::strcpy(Cal(w).areaUnit, "sq mm");
              // Untitled worksheets are numbered per process, and the
              // dialog's own values last for the run.
              SetWindowText(hWndDW, "Data 1");
              SpatialWork.oldX = SpatialWork.oldY = 0;
              SpatialWork.oldDistance = SpatialWork.newDistance = 100;
              OnSpatial([&](HWND d) {
                // Taken inside the step, while the dialog is on screen; the comparison can wait
                // until after the run.
                screen = harness.screenshot();
                Post(d, IDCANCEL);
              });
              OpenMorphometricCalibration();
            }),
            0);
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(screen, Reference("spatial_dialog.png"), &why)) << why;
}

TEST_F(CalibrationDialogTest, CalibrationModeShowsItsBoxBesideTheImage) {
  std::vector<uint8_t> screen;
  ASSERT_EQ(Run("", [&] {
              OpenGrey();
              OnIntensity([](HWND d) {
                Send(d, 129);
                Post(d, IDC_INTEN_IMAGE);
              });
              OpenIntensityCalibration();
              SetWindowText(hWndDW, "Data 1");
              // Lets outstanding painting finish, so that the picture does not depend on how far
              // the windows had got.
              harness.runUntilIdle();
              screen = harness.screenshot();
              // Cancelling the mode brings the dialog back through the message queue, so a step to
              // close it is queued before pumping.
              SendMessage(CalibrationModeBox(), WM_COMMAND, IDCANCEL, 0);
              OnIntensity([](HWND d) { Post(d, IDCANCEL); });
              Pump();
            }),
            0);
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(screen, Reference("calibration_mode.png"), &why)) << why;
}

// --- Opening, saving and help ---

// A 20 x 20 grey picture written as a BMP file on drive C.
void WriteGreyPicture(const char* name) {
  HGLOBAL dib = NewGreyDib(20, 20, [](int x, int y) { return x + 10 * y; });
  // The writer leaves the bitmap handle with the caller, which frees it afterwards.
  ASSERT_EQ(SAVEBITMAPTOFILE(dib, name, "BMP", 0, 0), 0);
  GlobalFree(dib);
}

TEST_F(CalibrationDialogTest, OpenedImagesTakeTheCalibrationInUseAndSavingWritesTheirFile) {
  CalibrationData fresh{}, inheritedB{}, plainC{};
  // The starting values are ones the checks reject, so an assignment that was skipped cannot pass
  // for a right result.
  short markB = 0, markC = 9;
  bool cFileAfterSave = true;
  std::string bFile;
  const std::string host = cDrive() + "/";
  ASSERT_EQ(Run("", [&] {
              WriteGreyPicture("C:\\A.BMP");
              WriteGreyPicture("C:\\B.BMP");
              WriteGreyPicture("C:\\C.BMP");
              SetWordSetting(SettingRetainCalibrations, 1);
              ASSERT_TRUE(OpenImageFile("C:\\A.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              HWND a = ActiveImageWindow;
              // Taken before A is calibrated, this copy of a new image's defaults is the yardstick
              // for C further down.
              fresh = Cal(a);
              Cal(a).spatialFlag = 1;
              Cal(a).spatialMethod = 161;
              Cal(a).matrix[0] = Cal(a).matrix[4] = 0.25;
              std::strcpy(Cal(a).lengthUnit, "mm");
              Cal(a).intensityFlag = 1;
              Cal(a).intensityTable[7] = 3.5;
              // A's own mark is cleared, as its edits are there just to be inherited and are not
              // to be saved.
              Modified(a) = 0;

              // B has no B.CAL: it takes A's block and is offered for saving.
              ASSERT_TRUE(OpenImageFile("C:\\B.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              HWND b = ActiveImageWindow;
              ASSERT_NE(b, a);
              inheritedB = Cal(b);
              markB = Modified(b);

              // Without the setting the next image keeps its own defaults.
              SetWordSetting(SettingRetainCalibrations, 0);
              ASSERT_TRUE(OpenImageFile("C:\\C.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              HWND c = ActiveImageWindow;
              plainC = Cal(c);
              markC = Modified(c);

              // The save command writes B.CAL beside B, and deletes the old
              // file of the uncalibrated C.
              ASSERT_EQ(SaveImageCommand(b, FALSE), 0);
              bFile = w16::testing::ReadHostFile(host + "B.CAL");
              // Written after C was opened, so the old contents cannot have influenced C's
              // calibration on loading.
              w16::testing::WriteHostFile(host + "C.CAL", "old");
              // C was opened unmarked; the mark gives the save command a change to act on.
              Modified(c) = 1;
              ASSERT_EQ(SaveImageCommand(c, FALSE), 0);
              struct stat st;
              cFileAfterSave = stat((host + "C.CAL").c_str(), &st) == 0;
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_EQ(inheritedB.spatialFlag, 1);
  EXPECT_EQ(inheritedB.spatialMethod, 161);
  EXPECT_EQ(inheritedB.matrix[4], 0.25);
  EXPECT_STREQ(inheritedB.lengthUnit, "mm");
  EXPECT_EQ(inheritedB.intensityFlag, 1);
  EXPECT_EQ(inheritedB.intensityTable[7], 3.5);
  EXPECT_NE(markB, 0) << "an inherited calibration is a change to save";
  EXPECT_EQ(std::memcmp(&plainC, &fresh, sizeof fresh), 0) << "the defaults of a new image";
  EXPECT_EQ(markC, 0);
  // Settles the length first, so that the partial comparisons below cannot run past the end of a
  // short file.
  ASSERT_EQ(bFile.size(), std::size_t(CALIBRATION_FILE_BYTES));
  std::string packed(CALIBRATION_FILE_BYTES, '\0');
  PackCalibration(&inheritedB, reinterpret_cast<BYTE*>(packed.data()));
  // The file carries the identification; the rest is B's block.
  EXPECT_EQ(bFile.compare(0, 24, std::string(CalibrationIdent, 24)), 0);
  // Bytes 0 to 23 were checked against the identification and the comparison resumes at byte 35;
  // bytes 24 to 34 are left out of it.
  EXPECT_TRUE(bFile.compare(35, std::string::npos, packed, 35, std::string::npos) == 0);
  EXPECT_FALSE(cFileAfterSave);
}

TEST_F(CalibrationDialogTest, HelpAsksForEachDialogsTopic) {
  // Set up before the program runs, since the help requests are recognised by the lines they leave
  // in the debug output.
  w16::testing::DebugCapture log;
  bool spatialHelp = false, intensityHelp = false;
  // Searches the whole log gathered so far. The two dialogs ask for different topic numbers, so
  // the line left by the first cannot satisfy the search for the second.
  auto asked = [&log](const char* topic) {
    for (const std::string& line : log.lines())
      if (line.find(topic) != std::string::npos) return true;
    return false;
  };
  ASSERT_EQ(Run("", [&] {
              OpenGrey();
              OnSpatial([&](HWND d) {
                // Sent and not posted, so that the help request has been made by the time the log
                // is searched on the next line.
                Send(d, IDC_CAL_HELP);
                spatialHelp = asked("data 58376");
                Post(d, IDCANCEL);
              });
              OpenMorphometricCalibration();
              OnIntensity([&](HWND d) {
                Send(d, IDC_CAL_HELP);
                intensityHelp = asked("data 58377");
                Post(d, IDCANCEL);
              });
              OpenIntensityCalibration();
            }),
            0);
  EXPECT_TRUE(spatialHelp);
  EXPECT_TRUE(intensityHelp);
}

}  // namespace
