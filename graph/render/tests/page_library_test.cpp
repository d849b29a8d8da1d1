// The library's load, its starts and stops by clients, its exports and its
// resources.
#include <w16/testing/memory_faults.h>

#include "../../model/src/testing_seams.h"
#include <utility>

#include "page_fixture.h"

using w16::testing::MemoryFaults;

namespace {

// Looks the class up under the given instance, so the same name registered by another module does
// not count unless it is global.
bool ClassRegistered(HINSTANCE instance, const char* name) {
  WNDCLASS wc{};
  return GetClassInfo(instance, name, &wc) != 0;
}

}  // namespace

// Fails the first allocation, then the second and so on, until a load gets through. If a load made
// three allocations, n = 1, 2 and 3 would fail and n = 4 would succeed. After each failure the
// classes, the instance, the clipboard page and both block counts must be as they were before the
// attempt.
TEST_F(PageLibraryTest, LoadFailingAtAnyAllocationLeavesNothingRegistered) {
  // SetUp has loaded the library already; without this reset the counts below would include its
  // blocks and the classes would still be registered.
  lorva::testing::ResetPageLibrary();
  ASSERT_FALSE(ClassRegistered(lorva, GP_PAGECLASS_MDI));
  const int globals = LiveGlobalBlocks();
  const int locals = LiveLocalBlocks();
  bool loaded = false;
  // The bound only stops a load that never succeeds from looping forever; the assertion after the
  // loop then reports it.
  for (unsigned n = 1; n < 200 && !loaded; ++n) {
    MemoryFaults faults;
    faults.FailNth(n);
    loaded = GPLoadPageLibrary(lorva);
    // Cleared before the checks, so a fault still waiting cannot strike inside them.
    faults.Clear();
    if (loaded) break;
    EXPECT_FALSE(ClassRegistered(lorva, GP_PAGECLASS_MDI)) << n;
    EXPECT_FALSE(ClassRegistered(lorva, GP_PAGECLASS_CHILD)) << n;
    EXPECT_EQ(GPGetLibraryInstance(), HINSTANCE()) << n;
    EXPECT_EQ(lorva::testing::ClipboardPage(), HGLOBAL()) << n;
    EXPECT_EQ(LiveGlobalBlocks(), globals) << n;
    EXPECT_EQ(LiveLocalBlocks(), locals) << n;
  }
  ASSERT_TRUE(loaded);
  EXPECT_EQ(GPGetLibraryInstance(), lorva);
  EXPECT_TRUE(ClassRegistered(lorva, GP_PAGECLASS_MDI));
  EXPECT_TRUE(ClassRegistered(lorva, GP_PAGECLASS_CHILD));
  EXPECT_NE(lorva::testing::ClipboardPage(), HGLOBAL());
  EXPECT_EQ(GPGetUpdateMessage(), RegisterWindowMessage("QZGPUpdateMsg"));
  EXPECT_EQ(GPGetPageClipboardFormat(), RegisterClipboardFormat("Quorel Page Internal Format"));
  EXPECT_NE(GPGetPageIcon(), HICON());
}

TEST_F(PageLibraryTest, LoadFailsWhenAClassNameIsTaken) {
  lorva::testing::ResetPageLibrary();
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.hInstance = lorva;
  wc.lpszClassName = GP_PAGECLASS_CHILD;
  // Taking the second name makes the load fail after its first class is registered, which is the
  // case that needs undoing.
  ASSERT_TRUE(RegisterClass(&wc));
  EXPECT_FALSE(GPLoadPageLibrary(lorva));
  EXPECT_FALSE(ClassRegistered(lorva, GP_PAGECLASS_MDI)) << "the first class is taken back";
  EXPECT_EQ(lorva::testing::ClipboardPage(), HGLOBAL());
  EXPECT_FALSE(INITPAGE(Client())) << "a library whose load failed never starts";
  // The test registered this class itself, so it also removes it before the next load under the
  // same instance.
  UnregisterClass(GP_PAGECLASS_CHILD, lorva);
}

// The count goes 0, 1, 2 with the starts and 1, 0 with the stops. A client's defaults page goes
// with its own stop, while the scratch worksheet and the clipboard page stay until the last one.
TEST_F(PageLibraryTest, StartsAndStopsAreCounted) {
  const HINSTANCE other = HINSTANCE(WORD(0x77));
  EXPECT_FALSE(SHUTDOWNPAGE(Client())) << "no start to match";
  ASSERT_TRUE(INITPAGE(Client()));
  ASSERT_TRUE(INITPAGE(other));
  EXPECT_EQ(lorva::testing::PageLibraryUses(), 2);
  EXPECT_NE(GPGETDEFAULTSHANDLE(Client()), HGLOBAL());
  EXPECT_NE(GPGETDEFAULTSHANDLE(other), GPGETDEFAULTSHANDLE(Client())) << "a defaults page each";
  EXPECT_NE(lorva::testing::ClipboardPage(), HGLOBAL());
  EXPECT_TRUE(SHUTDOWNPAGE(other));
  EXPECT_EQ(GPGETDEFAULTSHANDLE(other), HGLOBAL());
  EXPECT_NE(GPScratchWorksheet(), 0) << "another client still uses the library";
  EXPECT_TRUE(SHUTDOWNPAGE(Client()));
  EXPECT_EQ(GPScratchWorksheet(), 0);
  EXPECT_EQ(lorva::testing::ClipboardPage(), HGLOBAL());
  // Both starts are matched by now, so this stop is refused and the count stays at 0 instead of
  // going below it.
  EXPECT_FALSE(SHUTDOWNPAGE(Client())) << "two stops after one start: 1 then 0";
  EXPECT_EQ(lorva::testing::PageLibraryUses(), 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(PageLibraryTest, OldWorksheetLibraryIsRefusedWithABox) {
  lorva::testing::SetVersionModule("OLDTABRN");
  EXPECT_FALSE(INITPAGE(Client()));
  EXPECT_EQ(lorva::testing::PageLibraryUses(), 0);
  EXPECT_EQ(GPGETDEFAULTSHANDLE(Client()), HGLOBAL());
  // Asserted, not just expected, because the next lines read the first box.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Graph Page");
  // The minor number is printed with %02d, which sets a least width of two digits, so 940 appears
  // in full as 0.940.
  EXPECT_EQ(boxes()[0].text,
            "Library OLDTABRN is not correct version; (found version 0.940, need version 0.948 or "
            "newer.)  Cannot continue.");
  lorva::testing::SetVersionModule(nullptr);
  EXPECT_TRUE(INITPAGE(Client())) << "the real worksheet library is new enough";
}

TEST_F(PageLibraryTest, StartFailingAtAnyAllocationChangesNoCount) {
  // A full stop first, so the start makes the clipboard page again too.
  ASSERT_TRUE(INITPAGE(Client()));
  ASSERT_TRUE(SHUTDOWNPAGE(Client()));
  // Counted after the full stop, when the clipboard page is gone, so a failed start that left a
  // new one behind would show up as an extra block.
  const int globals = LiveGlobalBlocks();
  bool started = false;
  for (unsigned n = 1; n < 400 && !started; ++n) {
    MemoryFaults faults;
    faults.FailNth(n);
    // The same sweep as for the load, but over INITPAGE: a failed start must leave no use counted,
    // no defaults page and no block.
    started = INITPAGE(Client());
    faults.Clear();
    if (started) break;
    EXPECT_EQ(lorva::testing::PageLibraryUses(), 0) << n;
    EXPECT_EQ(GPGETDEFAULTSHANDLE(Client()), HGLOBAL()) << n;
    EXPECT_EQ(LiveGlobalBlocks(), globals) << n;
  }
  ASSERT_TRUE(started);
  EXPECT_EQ(lorva::testing::PageLibraryUses(), 1);
}

// The data plot starts and stops the library at each show and hide: copy
// and paste after a full stop need the clipboard page, and painting an
// iconic window the icon.
TEST_F(PageLibraryTest, StartAfterAFullStopMakesTheClipboardPageAgain) {
  const HICON icon = GPGetPageIcon();
  ASSERT_TRUE(INITPAGE(Client()));
  ASSERT_TRUE(SHUTDOWNPAGE(Client()));
  EXPECT_EQ(lorva::testing::ClipboardPage(), HGLOBAL());
  EXPECT_EQ(GPGetPageIcon(), icon) << "the icon lives as long as the library";
  ASSERT_TRUE(INITPAGE(Client()));
  HGLOBAL clip = lorva::testing::ClipboardPage();
  ASSERT_NE(clip, HGLOBAL());
  EXPECT_EQ(GPGETOBJECTTYPE(clip), GPOT_PAGE);
  EXPECT_EQ(GPSetClipboardPageAttribute(SPA_WIDTH, 4000), 0) << "it takes Sets";
  // Bound by name and ordinal, the entries hand out that page every time
  // and never destroy it.
  HINSTANCE module = LoadLibrary("lorva.dll");
  // In 16-bit Windows LoadLibrary returns an error code below 32 on failure, not a null handle.
  ASSERT_GE(WORD(module), 32);
  for (auto [name, ordinal] : {std::pair{"GPCREATECLIPBOARDPAGE", 1500}, {"GPDESTROYCLIPBOARDPAGE", 1501}}) {
    FARPROC byName = GetProcAddress(module, name);
    EXPECT_NE(byName, nullptr) << name;
    // Looking the entry up by ordinal must give the same address as by name, so callers bound
    // either way reach the same function.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(ordinal)), byName) << name;
  }
  EXPECT_EQ(GPCREATECLIPBOARDPAGE(Client()), clip);
  // The entry answers 0 as for a success, yet the checks after it find the page still there under
  // the same handle.
  EXPECT_EQ(GPDESTROYCLIPBOARDPAGE(Client()), 0);
  EXPECT_EQ(GPCREATECLIPBOARDPAGE(Client()), clip) << "the same page, intact";
  EXPECT_EQ(GPGETOBJECTTYPE(clip), GPOT_PAGE);
  FreeLibrary(module);
}

TEST_F(PageLibraryTest, ModuleExportsEntriesByNameAndOrdinalAndCarriesItsResources) {
  HINSTANCE module = LoadLibrary("lorva.dll");
  ASSERT_GE(WORD(module), 32);
  const struct {
    const char* name;
    WORD ordinal;
  } exports[] = {{"INITPAGE", 600},           {"SHUTDOWNPAGE", 601},
                 {"OPENPAGEWINDOW", 602},     {"CLOSEPAGEWINDOW", 603},
                 {"ISHANDLEPAGEWINDOW", 604}, {"PAGEDATAWSUPDATEFUNC", 605},
                 {"GPTIMERPROC", 606},        {"PAGEMDIWNDPROC", 607},
                 {"PAGECHILDWNDPROC", 608}};
  // Each entry is looked up twice; the null check matters because two failed lookups would
  // otherwise compare equal.
  for (const auto& e : exports) {
    FARPROC byName = GetProcAddress(module, e.name);
    EXPECT_NE(byName, nullptr) << e.name;
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(e.ordinal)), byName) << e.name;
  }
  EXPECT_NE(LoadIcon(module, "PageIcon"), HICON());
  for (const char* cursor : {"moveind", "nsind", "ewind", "nwseind", "neswind", "moveline", "move"})
    EXPECT_NE(LoadCursor(module, cursor), HCURSOR()) << cursor;
  char text[256] = "";
  // LoadString returns the number of characters copied, so 0 would mean that the string is not in
  // the module.
  EXPECT_GT(LoadString(module, 1, text, sizeof text), 0);
  EXPECT_STREQ(text, "Graph Page");
  EXPECT_GT(LoadString(module, 1024, text, sizeof text), 0);
  // This is the raw format string; the box shown for an old worksheet library has the same text
  // with the name and the version numbers filled in.
  EXPECT_STREQ(text,
               "Library %s is not correct version; (found version %d.%02d, need version %d.%02d "
               "or newer.)  Cannot continue.");
  FreeLibrary(module);
}
