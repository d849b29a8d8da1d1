// The library's message box on the screen: texts from string tables, the
// level threshold, the beep, the help topic while the box is up.
#include "window_fixture.h"

#include "qzstrs.h"

namespace {

using w16::testing::MemoryFaults;

class MessageBoxTest : public WindowTest {};

TEST_F(MessageBoxTest, ShowsTheFormattedTextWithCaptionAndStyleAndGivesTheAnswer) {
  std::vector<ShownBox> seen;
  // The answer has to be arranged before the call, because QZMessageBox does not return until the
  // box is closed.
  Answer(IDNO, &seen);
  // The string argument is cast because a variadic call does not convert arguments to the type
  // that %s expects.
  EXPECT_EQ(QZMessageBox(HWND(), "Sort", 0x00FF, MB_YESNO | MB_ICONQUESTION, 0x0D000064,
                         "Sort %d rows of %s?", 12, static_cast<LPCSTR>("Data")),
            IDNO);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Sort");
  EXPECT_EQ(seen[0].text, "Sort 12 rows of Data?");
  EXPECT_TRUE(seen[0].icon);
  EXPECT_EQ(seen[0].buttons, (std::vector<int>{IDYES, IDNO}));
  EXPECT_FALSE(Box()) << "the box is gone";
}

TEST_F(MessageBoxTest, BelowTheThresholdTheSuppressedAnswerComesWithoutBoxOrBeep) {
  // The return value is the threshold that was in force before the call, 0 at the start.
  EXPECT_EQ(QZSetMessageBoxLevel(10), 0);
  EXPECT_EQ(QZSetMessageBoxLevel(-1), 10) << "-1 only asks";
  EXPECT_EQ(QZSetMessageBoxLevel(-1), 10);

  // A one-shot instance is used up by a suppressed message too.
  QZSetMessageBoxInstance(strings);
  // The low byte of 0x0205 is the message's level and the high byte the answer when it is
  // suppressed: level 5 is below the threshold 10, so 2 comes back.
  EXPECT_EQ(QZMessageBox(HWND(), "Quiet", 0x0205, MB_ICONHAND, HELP_NULL, "not shown"), 2);
  EXPECT_EQ(h->beeps(), 0u);
  EXPECT_TRUE(qz::testing::BoxCalls().empty());

  std::vector<ShownBox> seen;
  Answer(IDOK, &seen);
  // Level 0xFF passes the threshold of 10, so the box appears. With no owner and the one-shot
  // instance already used up, the caption id cannot be looked up.
  EXPECT_EQ(QZMessageBox(HWND(), QZ_TEXTID(IDS_WORKSHEET), 0x01FF, MB_OK, HELP_NULL, "shown"),
            IDOK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "<<No Resource>>") << "the one-shot instance was cleared";

  // Only the low byte 0x34 is kept, because a message's level is one byte too.
  EXPECT_EQ(QZSetMessageBoxLevel(0x1234), 10);
  EXPECT_EQ(QZSetMessageBoxLevel(-1), 0x34) << "the low byte is the threshold";
}

TEST_F(MessageBoxTest, StringIdsComeFromTheOneShotInstanceElseFromTheOwnersInstance) {
  HWND frame = Frame();
  // The four boxes of this test add to the same vector, so seen[0] to seen[3] follow the order of
  // the calls.
  std::vector<ShownBox> seen;
  // The owner's instance.
  Answer(IDOK, &seen);
  QZMessageBox(frame, QZ_TEXTID(IDS_WORKSHEET), 0x00FF, MB_OK, HELP_NULL,
               QZ_TEXTID(IDS_CAPTION_FORMAT), 3, static_cast<LPCSTR>("five"));
  // The one-shot instance; text id 0 is string 0; caption 0 the default.
  Answer(IDOK, &seen);
  QZSetMessageBoxInstance(strings);
  QZMessageBox(HWND(), nullptr, 0x00FF, MB_OK, HELP_NULL, QZ_TEXTID(0), 1, 2, 'a',
               static_cast<LPCSTR>("x"));
  // No instance at all, and a string that is missing.
  Answer(IDOK, &seen);
  // The call before has used up the one-shot instance, and there is no owner to ask, so both
  // caption and text fall back.
  QZMessageBox(HWND(), QZ_TEXTID(IDS_WORKSHEET), 0x00FF, MB_OK, HELP_NULL, QZ_TEXTID(0));
  Answer(IDOK, &seen);
  // The owner's instance is there but lacks the string. The fallback text is the same as for
  // having no instance.
  QZMessageBox(frame, "Missing", 0x00FF, MB_OK, HELP_NULL, QZ_TEXTID(IDS_MISSING));

  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].caption, "Worksheet");
  EXPECT_EQ(seen[0].text, "Value 3 of five");
  EXPECT_EQ(seen[1].caption, "Error");
  EXPECT_EQ(seen[1].text, "DLL version 1.02a (x)");
  EXPECT_EQ(seen[2].caption, "<<No Resource>>");
  EXPECT_EQ(seen[2].text, "<<No Resource>>");
  EXPECT_EQ(seen[3].text, "<<No Resource>>");
}

TEST_F(MessageBoxTest, TopicZeroFirstShowsTheDevelopmentBox) {
  std::vector<ShownBox> seen;
  // Two answers are lined up, as topic 0 brings up two boxes: OK closes the development box,
  // Cancel the real one, and only the second answer is returned.
  Answer(IDOK, &seen);
  Answer(IDCANCEL, &seen);
  EXPECT_EQ(QZMessageBox(HWND(), "Real", 0x00FF, MB_OKCANCEL, 0, "The message."), IDCANCEL);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, "QZMessageBox (Development)");
  EXPECT_EQ(seen[0].text, "NULL is not an advised lHelpTopic value; use HELP_NULL.  Continuing.");
  // The development box itself uses HELP_NULL, so it does not set off another warning.
  EXPECT_EQ(seen[0].topic, HELP_NULL);
  EXPECT_EQ(seen[0].buttons, std::vector<int>{IDOK});
  EXPECT_EQ(seen[1].caption, "Real");
  // The real box still gets the topic 0 it was called with.
  EXPECT_EQ(seen[1].topic, 0u);
}

TEST_F(MessageBoxTest, BeepsWithTheIconSoundBeforeTheBoxAndKeepsTheTopicCurrentWhileItIsUp) {
  // A topic other than the box's own, so its return after the box can be seen.
  QZSetHelpTopic(0x0C000007);
  std::vector<ShownBox> seen;
  Answer(IDOK, &seen);
  QZMessageBox(HWND(), "Stop", 0x00FF, MB_ICONHAND, 0x0D008D0B, "Stop.");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].beeps, 1u) << "one beep, already when the box is up";
  EXPECT_EQ(seen[0].topic, 0x0D008D0Bu);
  // QZ_HELP_QUERY returns the current topic without changing it, so the check does not disturb the
  // rest of the test.
  EXPECT_EQ(QZSetHelpTopic(QZ_HELP_QUERY), 0x0C000007u) << "the previous topic is back";
  EXPECT_EQ(qz::testing::Beeps(), std::vector<UINT>{MB_ICONHAND});

  // Topic -3 keeps the current one during the box; no icon, no beep.
  Answer(IDOK, &seen);
  QZMessageBox(HWND(), "Info", 0x00FF, MB_OK, QZ_HELP_QUERY, "Info.");
  EXPECT_EQ(seen.back().topic, 0x0C000007u);
  // Still the one beep from the first box.
  EXPECT_EQ(h->beeps(), 1u);
}

TEST_F(MessageBoxTest, WithoutMemoryForTheTextTheNoMemoryBoxAnswersZero) {
  std::vector<ShownBox> seen;
  Answer(IDOK, &seen);
  int answer;
  {
    MemoryFaults faults;
    // Fails just the first global allocation, the one for the message text. The faults end with
    // this scope.
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    answer = QZMessageBox(HWND(), "Caption", 0x00FF, MB_OKCANCEL | MB_ICONEXCLAMATION, HELP_NULL,
                          "Text %d", 1);
  }
  // The box was closed with OK, but the caller gets 0 and can tell that the real message was not
  // shown.
  EXPECT_EQ(answer, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "<<No Memory>>");
  EXPECT_EQ(seen[0].text, "<<No Memory>>");
  EXPECT_EQ(seen[0].buttons, (std::vector<int>{IDOK, IDCANCEL})) << "in the given style";

  // The string's block fails: the box says so in the string's place.
  Answer(IDOK, &seen);
  {
    MemoryFaults faults;
    // The first allocation has to succeed here, otherwise this would repeat the case above. The
    // second one is the block for the loaded string.
    faults.FailNth(2, w16::testing::FaultHeap::Global);
    QZMessageBox(HWND(), "Caption", 0x00FF, MB_OK, HELP_NULL, QZ_TEXTID(IDS_WORKSHEET));
  }
  EXPECT_EQ(seen.back().text, "<<No Memory>>");
}

TEST_F(MessageBoxTest, TheHelpTopicIsStoredExceptTheQueryValue) {
  EXPECT_EQ(QZSetHelpTopic(QZ_HELP_QUERY), 0u) << "no topic at load";
  // The low word 0xFFFD equals that of -3 (0xFFFFFFFD), so a comparison of only 16 bits would take
  // this topic for the query and not store it.
  EXPECT_EQ(QZSetHelpTopic(0x1234FFFD), 0u);
  EXPECT_EQ(QZSetHelpTopic(QZ_HELP_QUERY), 0x1234FFFDu) << "only -3 itself queries";
  EXPECT_EQ(QZSetHelpTopic(HELP_NULL), 0x1234FFFDu);
  EXPECT_EQ(QZSetHelpTopic(QZ_HELP_QUERY), HELP_NULL);
}

TEST_F(MessageBoxTest, BadParametersAreReportedInTheLibrarysBox) {
  std::vector<ShownBox> seen;
  Answer(IDOK, &seen);
  // The return value is the answer given to the box.
  EXPECT_EQ(QZReportBadParameters("EvaluateSymbol"), IDOK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "MSGBOX");
  EXPECT_EQ(seen[0].text, "BAD PARAMETER(S) PASSED TO EvaluateSymbol");
  EXPECT_EQ(seen[0].topic, HELP_NULL);
  EXPECT_FALSE(seen[0].icon);
}

}  // namespace
