// Reviewed reference images: a dialog with every control kind and the four
// message-box icons, matched pixel for pixel. Regenerate with
// W16_UPDATE_REFERENCES=1 after a reviewed change of the look.
#include "ctl_paint_fixture.h"

using namespace dlgtest;

namespace {

std::string DataFile(const char* name) { return std::string(W16_TEST_DATA_DIR) + "/" + name; }

class DialogReferenceTest : public DialogTest {};

TEST_F(DialogReferenceTest, EveryControlKindLooksAsReviewed) {
  HWND d = Modeless(EveryControl());
  ASSERT_TRUE(d);
  FillEveryControl(d);
  // Work still pending from filling the controls is run first, so that the picture shows the
  // settled dialog.
  h.runUntilIdle();
  std::string why;
  EXPECT_TRUE(h.matchesPng(h.windowImage(d), DataFile("every_control.png"), &why)) << why;
}

TEST_F(DialogReferenceTest, MessageBoxesWithEachIconLookAsReviewed) {
  struct Case {
    UINT style;
    const char* text;
    const char* file;
  };
  // The cases vary the button set, the default button and the text layout along with the icon: one
  // text has a line break, one a tab.
  const Case cases[] = {
      {MB_OK | MB_ICONHAND, "The file cannot be read.", "msgbox_hand.png"},
      {MB_YESNOCANCEL | MB_ICONQUESTION, "Save the changes to the image\nbefore closing?",
       "msgbox_question.png"},
      {MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2,
       "The selection is larger than the memory left; continue?", "msgbox_exclamation.png"},
      {MB_OK | MB_ICONASTERISK, "Processing is complete.\tAll 12 images.", "msgbox_asterisk.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string why;
    // Starts as false so that a step that never ran counts as a mismatch.
    bool matched = false;
    // The step holds c, why and matched by reference, so it has to run inside the MessageBox call
    // of the same pass.
    h.whenIdle([] { return GetActiveWindow() != HWND(); },
               [&] {
                 matched = h.matchesPng(h.windowImage(GetActiveWindow()), DataFile(c.file), &why);
                 // Posting lets the step return before the box acts on the command, and the image
                 // has been compared by then. IDCANCEL closes all four boxes, including those with
                 // only OK.
                 PostMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
               });
    MessageBox(HWND(), c.text, "Reference", c.style);
    EXPECT_TRUE(matched) << why;
  }
}

}  // namespace
