// PICTAL's file dialogs driven as a user would: cancels, the copies count,
// the save types and the extension question, both Info buttons and the
// information dialog, the last-modified text and the common dialogs' errors.
#include <commdlg.h>
#include <dlgs.h>
#include <pictal.h>
#include <tiffio.h>
#include <w16/dos.h>
#include <w16/testing.h>
#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "managers/kit.h"
#include "test_util.h"

// The translation of the common dialogs' extended errors, which a real
// dialog produces only a few of.
WORD CommonDialogMessage(DWORD code);

namespace {

namespace fs = std::filesystem;
using imagekit::test::Bytes;
using imagekit::test::Encode;
using imagekit::test::MakeDib;
using imagekit::test::Proc;
using imagekit::test::PatternPalette;
using imagekit::test::ToBlock;
using w16::testing::activeDialog;
using w16::testing::cancelDialog;
using w16::testing::chooseFile;

// Resolves symbolic links, and returns the path as given when realpath fails, for instance because
// it does not exist.
std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// Changes ASCII letters only, as the loader does, so the result does not depend on the locale.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string Text(HWND w) {
  // The zeroed buffer makes a window without text, or a failed call, come back as an empty string.
  // Text beyond 599 characters is cut.
  char buf[600] = {};
  GetWindowText(w, buf, sizeof buf);
  return buf;
}
std::string Text(HWND dlg, int id) { return Text(GetDlgItem(dlg, id)); }

// What a message box said.
struct Box {
  std::string caption, text;
  HWND owner;
};

Box ReadBox(HWND box) {
  Box b{Text(box), "<none>", GetWindow(box, GW_OWNER)};
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassName(c, cls, sizeof cls);
    // The low four bits of a static's style are its kind, so the mask separates the icon from the
    // message text whatever other style bits are set.
    if (lstrcmpi(cls, "STATIC") == 0 && (GetWindowLong(c, GWL_STYLE) & 0x0F) != SS_ICON)
      b.text = Text(c);
  }
  return b;
}

// A button pressed in a dialog; the null message wakes a modal loop that the
// press ended.
void Press(HWND dlg, int id) {
  // The message is sent, not posted, so the button's handler has finished before the wake-up
  // message is queued. The control's handle goes in the low word and the notification in the high
  // word, the 16-bit layout of WM_COMMAND.
  SendMessage(dlg, WM_COMMAND, WPARAM(id), MAKELONG(WORD(GetDlgItem(dlg, id)), BN_CLICKED));
  PostMessage(dlg, WM_NULL, 0, 0);
}

// Two bytes are enough to tell the written formats apart: "BM" starts a BMP and "II" a
// little-endian TIFF. A shorter file gives a shorter string and so fails the comparison.
std::string Magic(const std::string& host) {
  std::string bytes = w16::testing::ReadHostFile(host);
  return bytes.substr(0, 2);
}

// Each test queues the user's steps first and then makes the one blocking call that runs them from
// its modal loop. The steps must therefore be queued in the order in which the dialogs and boxes
// will appear. Lambdas may capture locals by reference because the call returns before those
// locals go away.
class PictalDialogTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    h = std::make_unique<w16::testing::Harness>();
    host_ = RealPath(cDrive()) + "/Work";
    fs::create_directories(host_);
    // A folder that has no DOS path becomes an empty string, which the next line turns into a
    // failure before any test uses a wrong path.
    dos_ = w16::dos::FromHost(host_).value_or("");
    ASSERT_FALSE(dos_.empty());
    pictal = LoadLibrary("PICTAL");
    // LoadLibrary reports errors as values below 32 in the 16-bit convention, so a test for null
    // would let them through. TearDown makes the same test before freeing.
    ASSERT_GE(WORD(pictal), 32);
    open = Proc<OPENIMAGEFILEPROC>(pictal, "OPENIMAGEFILE");
    save = Proc<SAVEIMAGEFILEPROC>(pictal, "SAVEIMAGEFILE");
    info = Proc<DISPLAYIMAGEFILEINFOPROC>(pictal, "DISPLAYIMAGEFILEINFO");
    ASSERT_TRUE(open && save && info);
    // The file is 13 by 7 pixels and the block below 6 by 4, so a test can tell from the size
    // alone whether it sees the file on disk or the request's picture.
    Put("photo.bmp", Encode("BMP", 0, MakeDib(13, 7, 8, PatternPalette(256))));
    dib = ToBlock(MakeDib(6, 4, 8, PatternPalette(256)));
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that stopped at a failed assertion, so the block and the
    // library may not exist yet. The harness goes before the base class takes down what it was
    // built on.
    if (dib) GlobalFree(dib);
    if (WORD(pictal) >= 32) FreeLibrary(pictal);
    h.reset();
    KernelTest::TearDown();
  }

  void Put(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(imagekit::test::WriteFileBytes(host_ + "/" + name, bytes));
  }
  std::string Host(const std::string& name) const { return host_ + "/" + name; }
  std::string Dos(const std::string& name) const { return dos_ + "\\" + name; }

  // The next thing the user does while a dialog waits.
  void Then(std::function<void()> action) { h->whenIdle(nullptr, std::move(action)); }
  // The user answers the box that is up, which is noted.
  void AnswerBox(int answer = IDOK) {
    // The box is read before it is answered, since the answer destroys it. The answer is posted so
    // that the box's own loop handles it after this step has returned.
    Then([this, answer] {
      HWND box = GetActiveWindow();
      boxes.push_back(ReadBox(box));
      PostMessage(box, WM_COMMAND, WPARAM(answer), MAKELONG(WORD(GetDlgItem(box, answer)), 0));
    });
  }

  // A request for the caller's 256-character name buffer.
  ImageFileRequest Request(const std::string& name, bool dialog, const char* ext = "") {
    // All requests share this one buffer, so a second Request changes the name the first one
    // points to; use a request before making the next. The copy is unchecked: names must stay
    // under 256 characters.
    std::memset(name_, 0, sizeof name_);
    lstrcpy(name_, name.c_str());
    ImageFileRequest r{};
    r.lpszFileName = name_;
    r.fShowDialog = dialog;
    r.fReportErrors = TRUE;
    lstrcpy(r.szExtension, ext);
    return r;
  }

  std::unique_ptr<w16::testing::Harness> h;
  HINSTANCE pictal{};
  OPENIMAGEFILEPROC open = nullptr;
  SAVEIMAGEFILEPROC save = nullptr;
  DISPLAYIMAGEFILEINFOPROC info = nullptr;
  HGLOBAL dib{};
  std::vector<Box> boxes;
  // The caller's name buffer. The calls write the chosen path back here, and tests read the result
  // from it.
  char name_[256] = {};
  std::string host_, dos_;
};

TEST_F(PictalDialogTest, CancelledOpenGivesCancelAndNoBox) {
  ImageFileRequest r = Request(Dos("x"), true);
  // A nonzero handle is planted so that the check after the call shows that a cancel clears it,
  // not merely leaves it alone.
  r.hPicture = HGLOBAL(WORD(1234));
  std::string caption, copies;
  std::vector<std::string> types;
  Then([&] {
    HWND dlg = activeDialog();
    caption = Text(dlg);
    copies = Text(dlg, 102);
    HWND combo = GetDlgItem(dlg, cmb1);
    for (LRESULT i = 0; i < SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
      char buf[64] = {};
      SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
      types.push_back(buf);
    }
    // The first entry, "All Image Files", is the one selected when the dialog opens.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    cancelDialog();
  });
  EXPECT_EQ(open(&r), PICTAL_CANCELLED);
  EXPECT_FALSE(r.hPicture);
  EXPECT_EQ(caption, "Open Image File");
  EXPECT_EQ(copies, "1");
  EXPECT_EQ(types,
            (std::vector<std::string>{"All Image Files", "BMP Files (.BMP)", "TIFF Files (.TIF)",
                                      "PCX Files (.PCX)", "TGA Files (.TGA)", "GIF Files (.GIF)",
                                      "All Files (*.*)"}));
  EXPECT_TRUE(boxes.empty());
}

// The typed text is held to 1 to 65535: "0", "-2" and the non-number "two" all give 1, "3" stays
// 3, and "99999999" does not fit a WORD and gives 0xFFFF instead of wrapping.
TEST_F(PictalDialogTest, CopiesFieldGivesTheCount) {
  struct Case {
    const char* typed;
    WORD copies;
  } cases[] = {{"0", 1}, {"two", 1}, {"3", 3}, {"-2", 1}, {"99999999", 0xFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ImageFileRequest r = Request(Dos(""), true);
    Then([&] {
      SetDlgItemText(activeDialog(), 102, c.typed);
      chooseFile("photo.bmp");
    });
    ASSERT_EQ(open(&r), 0);
    EXPECT_EQ(r.wCopies, c.copies);
    EXPECT_TRUE(r.hPicture);
    EXPECT_STREQ(r.szExtension, "BMP");
    // The whole path is compared in upper case, although the loader itself raises only the last
    // three characters.
    EXPECT_EQ(std::string(name_), Upper(Dos("photo.bmp"))) << "the name ends in upper case";
    // A loaded picture belongs to the caller, so each pass frees its own.
    GlobalFree(r.hPicture);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PictalDialogTest, OpenWithoutTheDialogLoadsOneCopyAndReportsFailures) {
  ImageFileRequest r = Request(Dos("photo.bmp"), false);
  // A leftover count of 7 must be replaced by 1, because without the dialog there is no field to
  // take a count from.
  r.wCopies = 7;
  ASSERT_EQ(open(&r), 0);
  EXPECT_EQ(r.wCopies, 1);
  EXPECT_TRUE(r.hPicture);
  GlobalFree(r.hPicture);

  ImageFileRequest missing = Request(Dos("none.bmp"), false);
  AnswerBox();
  // Id 4 is the message for a file that is not found; the same text is checked in the box below.
  EXPECT_EQ(open(&missing), 4);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "File Loading Error");
  EXPECT_EQ(boxes[0].text, "The image file could not be found.  Please check the spelling.");

  missing.fReportErrors = FALSE;
  EXPECT_EQ(open(&missing), 4);  // no box: no step would answer it
  EXPECT_EQ(boxes.size(), 1u);
}

// Saving PHOTO.BMP as a TIFF asks; Yes writes a TIFF under the name, No
// writes nothing.
TEST_F(PictalDialogTest, SavingUnderAnotherImageExtensionAsksFirst) {
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    // Without this the first pass's file, or the one from SetUp, would bring up an overwrite
    // question that no step answers. It also lets the "No" pass prove that nothing was written.
    fs::remove(Host("photo.bmp"));
    boxes.clear();
    ImageFileRequest r = Request(Dos("PHOTO.BMP"), true, "BMP");
    r.hPicture = dib;
    int preselected = -1;
    Then([&] {
      preselected = int(SendDlgItemMessage(activeDialog(), cmb1, CB_GETCURSEL, 0, 0));
      // The type given here counts from 1 while the list's selection counts from 0. The list opens
      // at index 0, which is type 1 (BMP), and the user picks type 2, TIFF, against a name ending
      // in BMP.
      chooseFile("PHOTO.BMP", 2);
    });
    AnswerBox(answer);
    WORD id = save(&r);
    EXPECT_EQ(preselected, 0) << "the type of the name's extension";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Extension Mismatch");
    EXPECT_EQ(boxes[0].text,
              "You have chosen to save the image as a 'TIF (TIFF Format)' type file, yet the file "
              "name extension you have chosen is 'BMP'.  Do you wish to proceed with the save?");
    // The question has no owner window, unlike a box raised through PictalErrorBox.
    EXPECT_EQ(boxes[0].owner, HWND{});
    if (answer == IDYES) {
      EXPECT_EQ(id, 0);
      EXPECT_EQ(Magic(Host("photo.bmp")), "II");
    } else {
      EXPECT_EQ(id, PICTAL_CANCELLED);
      EXPECT_FALSE(fs::exists(Host("photo.bmp")));
    }
    // The chosen type is recorded in the request whatever the answer, so a "No" still leaves "TIF"
    // there.
    EXPECT_STREQ(r.szExtension, "TIF");
  }
}

// A name whose extension is no image type's: each type writes its own
// format without a question; only "TIF Compressed" compresses.
TEST_F(PictalDialogTest, EachSaveTypeWritesItsFormat) {
  // Types 2 and 3 both write "TIF" and differ only in the save type, 0 or 3. A PCX file starts
  // with the byte 0x0A and then its version, here 5.
  struct Case {
    int type;
    const char* extension;
    WORD saveType;
    const char* magic;
  } cases[] = {
      {1, "BMP", 0, "BM"}, {2, "TIF", 0, "II"}, {3, "TIF", 3, "II"}, {4, "PCX", 0, "\x0A\x05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Each pass writes the same name, so the previous file has to go or the dialog would ask about
    // overwriting.
    fs::remove(Host("notes.xyz"));
    ImageFileRequest r = Request(Dos("NOTES.XYZ"), true, "BMP");
    r.hPicture = dib;
    Then([&] { chooseFile("NOTES.XYZ", c.type); });
    ASSERT_EQ(save(&r), 0);
    EXPECT_STREQ(r.szExtension, c.extension);
    EXPECT_EQ(r.wSaveType, c.saveType);
    EXPECT_EQ(Magic(Host("notes.xyz")), std::string(c.magic, 2));
    if (c.extension == std::string("TIF")) {
      TIFF* t = TIFFOpen(Host("notes.xyz").c_str(), "r");
      ASSERT_TRUE(t);
      uint16_t compression = 0;
      TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
      TIFFClose(t);
      // Both directions are checked: type 3 must compress and type 2 must not, although their
      // first bytes are the same.
      EXPECT_EQ(compression != COMPRESSION_NONE, c.saveType == 3);
    }
  }
  EXPECT_TRUE(boxes.empty());
  // The low byte of GlobalFlags is the lock count. The same block served every save above, so one
  // missed unlock in any of them would show here.
  EXPECT_EQ(GlobalFlags(dib) & 0xFF, 0u) << "the picture is left unlocked";
}

// Index 0 is also the fallback for "a.gif", for a name without an extension and for the partial
// "a.pc". The rows that really show matching are "a.pcx" at 3 and "a.tif" at 1, the uncompressed
// TIFF.
TEST_F(PictalDialogTest, SaveDialogPreselectsByTheNamesExtension) {
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"a.pcx", 3}, {"a.tif", 1}, {"a.Bmp", 0}, {"a.gif", 0}, {"a", 0}, {"a.pc", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFileRequest r = Request(Dos(c.name), true, "BMP");
    r.hPicture = dib;
    int index = -1;
    std::string label;
    Then([&] {
      HWND dlg = activeDialog();
      index = int(SendDlgItemMessage(dlg, cmb1, CB_GETCURSEL, 0, 0));
      label = Text(dlg, stc2);
      cancelDialog();
    });
    EXPECT_EQ(save(&r), PICTAL_CANCELLED);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(label, "Save as File &Type:");
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PictalDialogTest, SaveRefusesMissingPicturesAndReportsWriterFailures) {
  ImageFileRequest r = Request(Dos("out.bmp"), true, "BMP");
  // The request has no picture yet, so the call must return before the dialog. No step is queued
  // here, and a dialog that did open would wait for one.
  EXPECT_EQ(save(&r), PICTAL_BADHANDLE);
  r.hPicture = HGLOBAL(WORD(0x7FF0));  // no block: the dialog never opens
  EXPECT_EQ(save(&r), PICTAL_MEMORY);
  EXPECT_TRUE(boxes.empty());

  ImageFileRequest unknown = Request(Dos("out.xyz"), false, "XYZ");
  unknown.hPicture = dib;
  AnswerBox();
  // The writer's status 3 becomes id 58 through the table in save.cpp. With no dialog, the unknown
  // extension "XYZ" goes to the writer unchecked.
  EXPECT_EQ(save(&unknown), 58);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Image Saving Error");
  EXPECT_EQ(boxes[0].text, "That image file format is not supported for saving images.");
}

// The open dialog's Info button shows the named file (".bmp" added); its
// "Load" button opens that file at once.
TEST_F(PictalDialogTest, OpenInfoButtonShowsTheFileAndLoadsIt) {
  ImageFileRequest r = Request(Dos(""), true);
  std::vector<std::string> fields;
  std::string caption, button;
  HWND fileDialog{}, infoOwner{};
  Then([&] {
    fileDialog = activeDialog();
    // The count is typed before Info is pressed, to show that it survives the way through the
    // information dialog: wCopies is 2 at the end.
    SetDlgItemText(fileDialog, 102, "2");
    SetDlgItemText(fileDialog, edt1, "photo");
    Press(fileDialog, 1536);
  });
  Then([&] {
    HWND dlg = activeDialog();
    caption = Text(dlg);
    infoOwner = GetWindow(dlg, GW_OWNER);
    // The order is type, height, width, bits and colours, so the 13 by 7 file of 8 bits reads
    // "BMP", "7", "13", "8", "256".
    for (int id : {115, 109, 112, 113, 111}) fields.push_back(Text(dlg, id));
    button = Text(dlg, 201);
    EXPECT_FALSE(Text(dlg, 116).empty());
    // "Load" ends both dialogs, which is why no step chooses a file or presses OK in the file
    // dialog afterwards.
    Press(dlg, 201);
  });
  ASSERT_EQ(open(&r), 0);
  EXPECT_EQ(caption, "photo.bmp");
  // The information dialog belongs to the file dialog it was opened from, not to the caller's
  // window.
  EXPECT_EQ(infoOwner, fileDialog);
  EXPECT_EQ(fields, (std::vector<std::string>{"BMP", "7", "13", "8", "256"}));
  EXPECT_EQ(button, "Load");
  EXPECT_EQ(r.wCopies, 2);
  EXPECT_TRUE(r.hPicture);
  EXPECT_EQ(std::string(name_), Upper(Dos("photo.bmp")));
  GlobalFree(r.hPicture);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PictalDialogTest, InfoWithoutAFileSaysSo) {
  ImageFileRequest r = Request(Dos(""), true);
  // An empty name, blanks alone and either wildcard count as no file. Each pass queues two steps,
  // the press and the answer to its box, and all of them run later within the single open call.
  for (const char* typed : {"", "   ", "*.bmp", "ph?to.bmp"}) {
    // The text is captured by value, because the loop variable has moved on by the time the step
    // runs.
    Then([typed] {
      SetDlgItemText(activeDialog(), edt1, typed);
      Press(activeDialog(), 1536);
    });
    AnswerBox();
  }
  // A file that is not there: the information dialog's own box, then back.
  Then([] {
    SetDlgItemText(activeDialog(), edt1, "gone.bmp");
    Press(activeDialog(), 1536);
  });
  AnswerBox();
  // Trailing blanks are no part of the name; Close leaves the file dialog up.
  Then([] {
    SetDlgItemText(activeDialog(), edt1, "photo.bmp   ");
    Press(activeDialog(), 1536);
  });
  std::string closedTo, shown;
  Then([&] {
    shown = Text(activeDialog());
    Press(activeDialog(), IDCANCEL);
  });
  Then([&] {
    // The file dialog must be the active window again after Close; its caption proves it before
    // the step cancels it.
    closedTo = Text(activeDialog());
    cancelDialog();
  });
  EXPECT_EQ(open(&r), PICTAL_CANCELLED);
  // Four boxes come from the names that select nothing and the fifth from "gone.bmp". The name
  // with trailing blanks brings none.
  ASSERT_EQ(boxes.size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(boxes[i].caption, "Error") << i;
    EXPECT_EQ(boxes[i].text, "You must select a file first") << i;
  }
  EXPECT_EQ(boxes[4].caption, "Image Info");
  EXPECT_EQ(boxes[4].text, "The image file could not be found.  Please check the spelling.");
  EXPECT_EQ(shown, "photo.bmp");
  EXPECT_EQ(closedTo, "Open Image File");
}

// The save dialog's Info button adds the recorded type's extension; "Save"
// saves that file at once, the overwrite question first.
TEST_F(PictalDialogTest, SaveInfoButtonShowsTheFileAndSavesIt) {
  ImageFileRequest r = Request(Dos("new.bmp"), true, "BMP");
  r.hPicture = dib;
  std::string caption, button;
  Then([&] {
    // The name typed here differs from the request's "new.bmp", so the result shows that the edit
    // field's text is what gets saved.
    SetDlgItemText(activeDialog(), edt1, "photo");
    Press(activeDialog(), 1540);
  });
  Then([&] {
    caption = Text(activeDialog());
    button = Text(activeDialog(), 201);
    Press(activeDialog(), 201);
  });
  AnswerBox(IDYES);  // photo.bmp already exists
  ASSERT_EQ(save(&r), 0);
  EXPECT_EQ(caption, "photo.BMP") << "the extension of the type";
  EXPECT_EQ(button, "Save");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("already exists"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(Upper(name_), Upper(Dos("photo.bmp")));
  Bytes written = imagekit::test::ReadFileBytes(Host("photo.bmp"));
  ASSERT_GE(written.size(), 26u);
  // Byte 18 is the low byte of the width: 14 bytes of file header and 4 of the info header's size
  // come first. The old file would have 13 there. The 26 bytes asked for above reach to the end of
  // the height.
  EXPECT_EQ(written[18], 6) << "the request's picture, 6 pixels wide";
}

// A local time as people write it, with the full year and months from 1.
struct Stamp {
  int year, month, day, hour, minute;
};

void SetModified(const std::string& host, Stamp s) {
  struct tm tm {};
  // mktime counts years from 1900 and months from 0, so March 1993 becomes 93 and 2. The -1 below
  // lets it work out daylight saving itself, which keeps the displayed hour equal to the one asked
  // for.
  tm.tm_year = s.year - 1900;
  tm.tm_mon = s.month - 1;
  tm.tm_mday = s.day;
  tm.tm_hour = s.hour;
  tm.tm_min = s.minute;
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
}

// The last-modified text in the [intl] formats, read at each display; the
// year shows as its last two digits in every century.
TEST_F(PictalDialogTest, LastModifiedTextFollowsTheIntlSettings) {
  // An "iDate" of 1 puts the day first, 2 the year first, and both 7 and no setting the month.
  // Only the first character of a separator counts, so "::" shows as ":", and the suffix is cut to
  // four, "nachm" to "nach". With "iTime" at 1 there is no suffix, only a trailing blank. Midnight
  // shows as 12:30 AM in one row and 00:01 in another.
  struct Case {
    std::vector<std::pair<const char*, const char*>> intl;
    Stamp when;
    const char* text;
  } cases[] = {
      {{{"iDate", "1"}, {"sDate", "."}, {"iTime", "1"}}, {1993, 3, 5, 14, 7}, " 5.03.93  14:07 "},
      {{{"iDate", "1"}, {"sDate", "."}}, {1993, 3, 5, 14, 7}, " 5.03.93   2:07 PM"},
      {{}, {1993, 3, 5, 10, 45}, " 3/05/93  10:45 AM"},
      {{}, {2005, 3, 5, 0, 30}, " 3/05/05  12:30 AM"},
      {{}, {2024, 12, 31, 12, 0}, "12/31/24  12:00 PM"},
      {{{"iDate", "2"}, {"sDate", "-"}}, {2005, 11, 20, 9, 5}, "05-11-20   9:05 AM"},
      {{{"iDate", "7"}, {"iTLZero", "1"}, {"sTime", "h"}},
       {1999, 1, 2, 9, 5},
       " 1/02/99  09h05 AM"},
      {{{"iTLZero", "1"}, {"iTime", "1"}}, {2000, 6, 7, 0, 1}, " 6/07/00  00:01 "},
      {{{"s1159", "vorm"}, {"s2359", "nachm"}, {"sDate", "::"}},
       {1993, 3, 5, 23, 59},
       " 3:05:93  11:59 nach"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A null value deletes the key, so each case starts from the defaults and nothing carries over
    // from the row before.
    for (const char* key : {"iDate", "iTime", "iTLZero", "sDate", "sTime", "s1159", "s2359"})
      WriteProfileString("intl", key, nullptr);
    for (auto [key, value] : c.intl) WriteProfileString("intl", key, value);
    SetModified(Host("photo.bmp"), c.when);
    std::string text;
    Then([&] {
      text = Text(activeDialog(), 116);
      Press(activeDialog(), IDOK);
    });
    EXPECT_EQ(info(HWND{}, Dos("photo.bmp").c_str(), "Load"), 0);
    EXPECT_EQ(text, c.text);
  }
}

// The caller's name is only read: ".bmp" goes onto a copy, and a name too
// long for a copy is a file not found, never a write past its end.
TEST_F(PictalDialogTest, InfoDialogWorksOnACopyOfTheName) {
  const std::string name = Dos("photo");
  // The buffer ends right at the terminator, leaving no room for ".bmp": adding it in place would
  // write outside the vector. The name is compared again afterwards to show it was left alone.
  std::vector<char> exact(name.begin(), name.end());
  exact.push_back('\0');
  std::string caption;
  Then([&] {
    caption = Text(activeDialog());
    Press(activeDialog(), IDOK);
  });
  EXPECT_EQ(info(HWND{}, exact.data(), "Load"), 0);
  EXPECT_EQ(caption, "photo.bmp");
  EXPECT_EQ(std::string(exact.data()), name);

  // The folder, the "\" and the filler add up to exactly the wanted length; a folder of 7
  // characters takes 252 letters to reach 260.
  for (size_t length : {260u, 256u}) {
    std::string longName = dos_ + "\\" + std::string(length - dos_.size() - 1, 'a');
    ASSERT_EQ(longName.size(), length);
    std::vector<char> buffer(longName.begin(), longName.end());
    buffer.push_back('\0');
    boxes.clear();
    AnswerBox();
    // The result is 0 here as well, so it does not tell a failed display from one closed with OK;
    // the box is what shows the failure.
    EXPECT_EQ(info(HWND{}, buffer.data(), "Load"), 0);
    ASSERT_EQ(boxes.size(), 1u) << length;
    EXPECT_EQ(boxes[0].caption, "Image Info");
    EXPECT_EQ(boxes[0].text, "The image file could not be found.  Please check the spelling.");
    EXPECT_EQ(std::string(buffer.data()), longName);
  }
}

// The Info path joins the whole folder text and the whole name: long paths
// name the file itself, and one too long for DOS is no path at all.
TEST_F(PictalDialogTest, InfoPathsAreNeverCut) {
  std::string folder = host_;
  // Sixteen folders of 8 characters each, slash included, add 128 to the path. The checks below
  // make sure it is long but still a valid DOS path once the file name is joined on.
  for (int i = 0; i < 16; ++i) folder += "/folder" + std::to_string(i % 10);
  fs::create_directories(folder);
  std::string name = "a_rather_long_picture_name_for_a_test.bmp";
  // The picture is 3 pixels wide, unlike the other test pictures, so the width shown proves that
  // the long path reached this very file.
  ASSERT_TRUE(
      imagekit::test::WriteFileBytes(folder + "/" + name, Encode("BMP", 0, MakeDib(3, 2, 24, {}))));
  std::string dosFolder = w16::dos::FromHost(folder).value_or("");
  ASSERT_GT(dosFolder.size(), 100u);
  ASSERT_LT(dosFolder.size() + 1 + name.size(), 260u);
  std::string tooLong(259 - dosFolder.size(), 'b');  // one over with the "\"

  ImageFileRequest r = Request(dosFolder + "\\x.bmp", true);
  std::string caption, width;
  Then([&] {
    SetDlgItemText(activeDialog(), edt1, name.c_str());
    Press(activeDialog(), 1536);
  });
  Then([&] {
    caption = Text(activeDialog());
    width = Text(activeDialog(), 112);
    Press(activeDialog(), IDCANCEL);
  });
  Then([&] {
    // The same file dialog is still up after the information dialog closes. The folder, "\" and
    // this name make 260 characters, so the press must give the box for a missing selection.
    SetDlgItemText(activeDialog(), edt1, tooLong.c_str());
    Press(activeDialog(), 1536);
  });
  AnswerBox();
  Then([] { cancelDialog(); });
  EXPECT_EQ(open(&r), PICTAL_CANCELLED);
  EXPECT_EQ(caption, name);
  EXPECT_EQ(width, "3");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "You must select a file first");
}

TEST_F(PictalDialogTest, CommonDialogErrorsBecomeMessageIds) {
  // Code 0 is a cancel and four memory or set-up failures give 21, all without a box. The rest
  // give 53 and name the code in hexadecimal without leading zeros. Codes such as 0x000C, just
  // past the known 0x000B, get the "Unknown" wording.
  struct Case {
    DWORD code;
    WORD id;
    const char* box;  // null: none
  } cases[] = {
      {0, 0, nullptr},
      {CDERR_INITIALIZATION, 21, nullptr},
      {CDERR_MEMALLOCFAILURE, 21, nullptr},
      {CDERR_MEMLOCKFAILURE, 21, nullptr},
      {FNERR_SUBCLASSFAILURE, 21, nullptr},
      {CDERR_STRUCTSIZE, 53, "Common dialog extended error 1 encountered"},
      {CDERR_FINDRESFAILURE, 53, "Common dialog extended error 6 encountered"},
      {CDERR_NOHOOK, 53, "Common dialog extended error B encountered"},
      {0x1000, 53, "Common dialog extended error 1000 encountered"},
      {PDERR_PRINTERNOTFOUND, 53, "Common dialog extended error 100B encountered"},
      {0x2001, 53, "Common dialog extended error 2001 encountered"},
      {FNERR_BUFFERTOOSMALL, 53, "Common dialog extended error 3003 encountered"},
      {0x4000, 53, "Common dialog extended error 4000 encountered"},
      {0x5000, 53, "Common dialog extended error 5000 encountered"},
      {0x000C, 53, "Unknown common dialog extended error C encountered"},
      {0x100C, 53, "Unknown common dialog extended error 100C encountered"},
      {CDERR_DIALOGFAILURE, 53, "Unknown common dialog extended error FFFF encountered"},
      {0x12345678, 53, "Unknown common dialog extended error 12345678 encountered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    boxes.clear();
    // A step is queued only when a box is due; one left over would answer the next case's box and
    // upset the count.
    if (c.box) AnswerBox();
    EXPECT_EQ(CommonDialogMessage(c.code), c.id);
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (!c.box) continue;
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].caption, "Internal Error");
    EXPECT_EQ(boxes[0].owner, HWND{});
  }
}

// Real failures of the dialog: a chosen path longer than the caller's
// buffer, and no memory for the dialog.
TEST_F(PictalDialogTest, DialogFailuresComeBackAsIds) {
  std::string folder = host_;
  for (int i = 0; i < 24; ++i) folder += "/deep" + std::to_string(i % 10);
  fs::create_directories(folder);
  std::string dosFolder = w16::dos::FromHost(folder).value_or("");
  ASSERT_GT(dosFolder.size(), 150u);
  // The name fills the path to 258 characters: 253 for folder and letters, 4 for ".bmp" and 1 for
  // the "\". That is still a valid DOS path but does not fit the caller's 256-character buffer.
  std::string name(253 - dosFolder.size(), 'p');
  name += ".bmp";
  ASSERT_TRUE(
      imagekit::test::WriteFileBytes(folder + "/" + name, Encode("BMP", 0, MakeDib(3, 2, 24, {}))));
  ASSERT_GT(dosFolder.size() + 1 + name.size(), 255u);

  ImageFileRequest r = Request(dosFolder + "\\", true);
  Then([&] { chooseFile(name); });
  AnswerBox();
  EXPECT_EQ(open(&r), PICTAL_COMMDLG);
  ASSERT_EQ(boxes.size(), 1u);
  // 3003 is the common dialog's own code for a buffer that is too small, so the failure comes from
  // the real dialog and passes through the translation tested above.
  EXPECT_EQ(boxes[0].text, "Common dialog extended error 3003 encountered");
  EXPECT_FALSE(r.hPicture);

  ImageFileRequest starved = Request(Dos("photo.bmp"), true);
  WORD id;
  {
    w16::testing::MemoryFaults faults;
    // Global allocations fail from the first one on, so the dialog cannot start. The block
    // encloses only the call, and the checks run after the faults object is gone.
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    id = open(&starved);
  }
  EXPECT_EQ(id, PICTAL_NOMEMORY);
  EXPECT_FALSE(starved.hPicture);
  // The one box is still that of the first half. No answer was queued for the second call, which
  // must report the lack of memory by its id alone.
  EXPECT_EQ(boxes.size(), 1u) << "no box for memory";
}

}  // namespace
