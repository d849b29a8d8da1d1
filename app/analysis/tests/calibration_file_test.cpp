// The calibration file beside an image: names, saving, loading and copying.
#include "calibration.h"
#include "image_record.h"
#include "record_fields.h"
#include "workspace_fixture.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstring>
#include <string>

namespace {

// Files of the process can grow to n bytes only while it lives; a write
// past that fails instead of ending the process.
class SmallFiles {
 public:
  // The signal is ignored before the limit drops, so there is no moment in which an oversized
  // write could kill the process. Only the soft limit is lowered, since small starts as a copy of
  // old_; the hard limit stays, which lets the destructor raise the soft one again without
  // privileges.
  explicit SmallFiles(rlim_t n) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = n;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  // Undone in the reverse order: the limit goes back first, while SIGXFSZ is still ignored.
  ~SmallFiles() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int);
};

class CalibrationFileTest : public WorkspaceTest {
 protected:
  // Gives a new image window a path without any image file on disk; the calibration functions
  // derive the name of the .CAL file from this path.
  HWND Image(const char* path) {
    HWND w = NewImageWindow();
    LPIMAGEPRIVDATA p = LockImageRecord(w);
    lstrcpy(p->path, path);
    UnlockImageRecord(w);
    return w;
  }
  std::string Host(const char* name) { return cDrive() + "/" + name; }
  // The block as its file bytes, so that two calibrations can be compared whole, including the
  // bytes after a unit's terminator.
  static std::string Packed(const CalibrationData& c) {
    std::string s(CALIBRATION_FILE_BYTES, '\0');
    PackCalibration(&c, reinterpret_cast<BYTE*>(s.data()));
    return s;
  }
  // Gives the fields values that a wrong offset, width or sign would spoil: pixel x runs from 0
  // down to -2002, user y is a huge negative double, and most thirds in the table have no exact
  // binary form. Only the spatial flag is on; the intensity flag stays 0, which the copying test
  // relies on.
  static void FillEveryField(CalibrationData& c) {
    c.spatialFlag = 1;
    c.spatialMethod = 161;
    for (int k = 0; k < 6; ++k) c.matrix[k] = 0.1 * (k + 1);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        c.pixel[i][j] = {short(-1000 * i - j), short(300 * j + i)};
        c.user[i][j] = {1.0 / (i + j + 3), -1e300};
      }
    c.reserved = 0.0;
    c.aspectRatio = 0.75;
    c.fallbackAspect = 1.06;
    std::strcpy(c.lengthUnit, "um");
    std::strcpy(c.areaUnit, "sq um");
    c.intensityFlag = 0;
    for (int v = 0; v < 256; ++v) c.intensityTable[v] = v / 3.0;
    std::strcpy(c.intensityUnit, "OD");
  }
};

TEST_F(CalibrationFileTest, NamesReplaceTheLastExtensionOfTheFileName) {
  struct Case {
    const char* path;
    const char* ext;
    const char* out;
  };
  // A dot in a directory name is no extension, only the last dot of the file name counts, a
  // trailing dot is replaced rather than doubled, and the new extension may come with or without
  // its own dot.
  const Case cases[] = {
      {"C:\\IMG\\CELL.TIF", "CAL", "C:\\IMG\\CELL.CAL"},
      {"C:\\IMG\\CELL", "CAL", "C:\\IMG\\CELL.CAL"},
      {"C:\\IMG.DIR\\CELL", "CAL", "C:\\IMG.DIR\\CELL.CAL"},
      {"C:\\IMG\\A.B.TIF", ".OV1", "C:\\IMG\\A.B.OV1"},
      {"CELL.", "CAL", "CELL.CAL"},
  };
  char out[CALIB_PATH_CHARS];
  for (const Case& t : cases) {
    ASSERT_TRUE(ReplaceExtension(t.path, t.ext, out)) << t.path;
    EXPECT_STREQ(out, t.out);
  }
  // The drive and the name make 3 + 251 = 254 characters, and ".CAL" brings them to 258 before the
  // terminator.
  const std::string fits = "C:\\" + std::string(251, 'A') + ".TIF";  // 255 + ".CAL" = 259
  EXPECT_TRUE(ReplaceExtension(fits.c_str(), "CAL", out));
  EXPECT_EQ(std::strlen(out), 258u);
  // With no extension to drop, all 256 characters stay and the result would need 260. The refusal
  // must also empty out, which still holds the previous name.
  const std::string longer = "C:\\" + std::string(253, 'A');  // 256 + ".CAL" = 260
  EXPECT_FALSE(ReplaceExtension(longer.c_str(), "CAL", out));
  EXPECT_STREQ(out, "");
}

TEST_F(CalibrationFileTest, TheIdentificationIsTheWorkspacesText) {
  char text[64] = "";
  ASSERT_GT(LoadString(hInst, IDS_CALIDENT, text, sizeof text), 0);
  EXPECT_STREQ(text, CalibrationIdent);
  EXPECT_EQ(std::strlen(CalibrationIdent), 23u);
}

// Neither flag is set in a new image, so saving means removing a stale file: otherwise the next
// load would bring back a calibration that is no longer in force.
TEST_F(CalibrationFileTest, AnUncalibratedImageDeletesItsFileAndWritesNone) {
  w16::testing::WriteHostFile(Host("A.CAL"), "old");
  HWND a = Image("C:\\A.TIF");
  ExpectBoxes(0, [&] { EXPECT_EQ(SaveCalibrationFile(a), 0); });
  struct stat st;
  EXPECT_NE(stat(Host("A.CAL").c_str(), &st), 0);
  EXPECT_EQ(SaveCalibrationFile(a), 0) << "nothing to delete is no error";
}

TEST_F(CalibrationFileTest, ASavedBlockLoadsBackByteForByte) {
  HWND a = Image("C:\\A.TIF");
  FillEveryField(Cal(a));
  ASSERT_EQ(SaveCalibrationFile(a), 0);
  const std::string file = w16::testing::ReadHostFile(Host("A.CAL"));
  ASSERT_EQ(file.size(), 2461u);
  // 24 bytes are the 23 characters of the identification and its terminator.
  EXPECT_EQ(file.compare(0, 24, std::string(CalibrationIdent, 24)), 0);
  EXPECT_EQ(file, Packed(Cal(a)));

  HWND b = Image("C:\\A.BMP");  // another image of the same name
  ExpectBoxes(0, [&] { EXPECT_EQ(LoadCalibrationFile("C:\\A.TIF", b), 0); });
  EXPECT_EQ(Packed(Cal(b)), file);
  EXPECT_EQ(Modified(b), 0) << "a loaded calibration is what the disk holds";
}

// One image goes through all the failures in turn, so the comparison with defaults after the third
// covers the missing, the short and the corrupted file together.
TEST_F(CalibrationFileTest, BadFilesAreReportedAndLeaveTheBlock) {
  HWND a = Image("C:\\A.TIF");
  const std::string defaults = Packed(Cal(a));
  std::string good(CALIBRATION_FILE_BYTES, '\0');
  std::memcpy(good.data(), CalibrationIdent, 24);
  good[35] = 1;

  // An image without a calibration file is an ordinary case: the code is returned, but no box is
  // shown.
  ExpectBoxes(0, [&] { EXPECT_EQ(LoadCalibrationFile("C:\\A.TIF", a), 16140); });

  // One byte less than the 2461 of a whole block is already too short.
  w16::testing::WriteHostFile(Host("A.CAL"), good.substr(0, 2460));
  ExpectBoxes(1, [&] { EXPECT_EQ(LoadCalibrationFile("C:\\A.TIF", a), 22503); });
  EXPECT_NE(boxes.back().text.find("'C:\\A.CAL'"), std::string::npos) << boxes.back().text;
  EXPECT_EQ(boxes.back().text.rfind("The calibration file for this image,  ", 0), 0u);

  // Index 22 is the last of the 23 identification characters; the rest of the file stays good, so
  // only the comparison of the identification can reject it.
  std::string noLineFeed = good;
  noLineFeed[22] = '\0';
  w16::testing::WriteHostFile(Host("A.CAL"), noLineFeed);
  ExpectBoxes(1, [&] { EXPECT_EQ(LoadCalibrationFile("C:\\A.TIF", a), 22502); });
  EXPECT_NE(boxes.back().text.find("is either invalid or has been corrupted"), std::string::npos);
  EXPECT_EQ(Packed(Cal(a)), defaults);

  // Bytes after the block are ignored, and a good file still loads after the failures before it.
  w16::testing::WriteHostFile(Host("A.CAL"), good + "extra");
  ExpectBoxes(0, [&] { EXPECT_EQ(LoadCalibrationFile("C:\\A.TIF", a), 0); });
  EXPECT_EQ(Packed(Cal(a)), good);
}

// Each unit field holds 40 bytes, so a text without a terminator keeps 39 characters. Without the
// cut, strlen would run on into the field that follows.
TEST_F(CalibrationFileTest, UnitsWithoutTerminatorAreCutAtTheirField) {
  std::string bytes(CALIBRATION_FILE_BYTES, 'U');
  std::memcpy(bytes.data(), CalibrationIdent, 24);
  w16::testing::WriteHostFile(Host("A.CAL"), bytes);
  HWND a = Image("C:\\A.TIF");
  ASSERT_EQ(LoadCalibrationFile("C:\\A.TIF", a), 0);
  EXPECT_EQ(std::strlen(Cal(a).lengthUnit), 39u);
  EXPECT_EQ(std::strlen(Cal(a).areaUnit), 39u);
  EXPECT_EQ(std::strlen(Cal(a).intensityUnit), 39u);
  std::string expected = bytes;
  // The last bytes of the three unit fields, the third being the last byte of the file. Every
  // other byte has to come through loading and packing unchanged.
  expected[330] = expected[370] = expected[2460] = '\0';
  EXPECT_EQ(Packed(Cal(a)), expected);
}

TEST_F(CalibrationFileTest, FailedWritesAreShownWithTheName) {
  HWND a = Image("C:\\NOWHERE\\A.TIF");
  // Some flag must be on, or the save would only delete the file and never try to create one.
  Cal(a).intensityFlag = 1;
  ExpectBoxes(1, [&] { EXPECT_EQ(SaveCalibrationFile(a), 22501); });
  EXPECT_EQ(boxes.back().text,
            "The data file 'C:\\NOWHERE\\A.CAL' could not be created.  Please check that there is "
            "sufficient space on the disk.");

  // A disk that takes only part of the file: the old file stays whole.
  const std::string old(CALIBRATION_FILE_BYTES, 'o');
  // Written before the limit is set, because its 2461 bytes would not fit under 1000 either.
  w16::testing::WriteHostFile(Host("B.CAL"), old);
  HWND b = Image("C:\\B.TIF");
  Cal(b).spatialFlag = 1;
  {
    SmallFiles limit(1000);
    ExpectBoxes(1, [&] { EXPECT_EQ(SaveCalibrationFile(b), 16150); });
  }
  EXPECT_EQ(boxes.back().text,
            "An error was encountered while writing to the file 'C:\\B.CAL'.  Please check your "
            "disk and try again.");
  EXPECT_EQ(w16::testing::ReadHostFile(Host("B.CAL")), old);

  // A name that cannot be built names no file.
  const std::string longPath = "C:\\" + std::string(300, 'A');
  // The 303 characters leave no room for a file name, and the result is the same silent code as
  // for a missing file.
  ExpectBoxes(0, [&] { EXPECT_EQ(LoadCalibrationFile(longPath.c_str(), b), 16140); });
}

// The last argument decides only whether a box appears; the returned code is the same either way.
// A file of 5 bytes where 16 are wanted is a read error, not a partial success.
TEST_F(CalibrationFileTest, ReadingReportsOnlyWhenAsked) {
  char buffer[16];
  ExpectBoxes(0, [&] { EXPECT_EQ(ReadBlockFile("C:\\NONE.CAL", buffer, 16, FALSE), 16140); });
  ExpectBoxes(1, [&] { EXPECT_EQ(ReadBlockFile("C:\\NONE.CAL", buffer, 16, TRUE), 16140); });
  EXPECT_EQ(boxes.back().text,
            "The file 'C:\\NONE.CAL' was not found.  Please check the spelling and try again.");
  w16::testing::WriteHostFile(Host("SHORT.CAL"), "12345");
  ExpectBoxes(1, [&] { EXPECT_EQ(ReadBlockFile("C:\\SHORT.CAL", buffer, 16, TRUE), 16160); });
  EXPECT_EQ(boxes.back().text,
            "An error was encountered while reading from the file 'C:\\SHORT.CAL'.  Please check "
            "your disk and try again.");
}

TEST_F(CalibrationFileTest, CopyingMarksTheTargetOnlyForACalibrationInForce) {
  HWND from = Image("C:\\A.TIF");
  HWND to = Image("C:\\B.TIF");
  FillEveryField(Cal(from));
  // Now both flags are off. The block is still copied whole, but the target is not marked as
  // modified until a flag is on in the source.
  Cal(from).spatialFlag = 0;
  EXPECT_EQ(CopyCalibration(from, to), 0);
  EXPECT_EQ(Packed(Cal(to)), Packed(Cal(from)));
  EXPECT_EQ(Modified(to), 0);
  Cal(from).intensityFlag = 1;
  EXPECT_EQ(CopyCalibration(from, to), 0);
  EXPECT_EQ(Modified(to), 1);
  EXPECT_EQ(Cal(to).intensityFlag, 1);

  // A frame that is a real window but not an image is refused like a null handle, whether it is
  // the source or the target.
  HWND other = NewFrame();
  ExpectBoxes(0, [&] {
    EXPECT_EQ(CopyCalibration(HWND(), to), 16310);
    EXPECT_EQ(CopyCalibration(from, HWND()), 16310);
    EXPECT_EQ(CopyCalibration(other, to), 16310);
    EXPECT_EQ(CopyCalibration(from, other), 16310);
  });
}

}  // namespace
