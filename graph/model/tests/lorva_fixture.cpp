/*
 * Prepares a clean library for each object-model test and lets tests look at records directly.
 * Set-up resets module, library and render state and then installs the test types; tear-down
 * resets the library before the kernel fixture ends. Objects made through the fixture are noted in
 * made_, which tests pass to AllUnlocked to find a lock left behind. Reads work on copies, while
 * SetExtent and SetField edit the locked record.
 */
#include "lorva_fixture.h"

#include <cstring>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"

std::vector<OwnerNote>& LorvaTest::ownerNotes() { return LorvaTestNotes(); }

void LorvaTest::SetUp() {
  KernelTest::SetUp();
  qz::testing::ResetModuleState();
  lorva::testing::ResetLibraryState();
  lorva::testing::ResetRenderPlaceholders();
  testtypes::Install();
}

void LorvaTest::TearDown() {
  lorva::testing::ResetLibraryState();
  KernelTest::TearDown();
}

HGLOBAL LorvaTest::MakePage() {
  HGLOBAL page = testtypes::MakePage();
  made_.push_back(page);
  return page;
}

HGLOBAL LorvaTest::Make(WORD type, HGLOBAL page) {
  HGLOBAL h = GPCreateTypedObject(page, type, HGLOBAL(), 0);
  made_.push_back(h);
  return h;
}

void LorvaTest::Adopt(HGLOBAL owner, HGLOBAL child) {
  testtypes::AppendChild(owner, child);
  GPSETOBJECTATTRIBUTEDIRECT(child, SOA_OWNER, GPVALUE(GPWord(owner)));
}

TestRecord LorvaTest::Record(HGLOBAL h) const {
  // Copies the smaller of the block and TestRecord, so a shorter record leaves zeros at its end
  // and a handle that cannot be locked gives a record of zeros.
  TestRecord out = {};
  DWORD size = GlobalSize(h);
  if (auto* p = static_cast<BYTE*>(GlobalLock(h))) {
    std::memcpy(&out, p, size < sizeof out ? size : sizeof out);
    GlobalUnlock(h);
  }
  return out;
}

GPObjectHeader LorvaTest::Header(HGLOBAL h) const { return Record(h).header; }

void LorvaTest::SetExtent(HGLOBAL h, RECT16 r) {
  GPObjectLock rec(h);
  rec->rcExtent = r;
}

RECT16 LorvaTest::Extent(HGLOBAL h) const { return Header(h).rcExtent; }

void LorvaTest::SetField(HGLOBAL h, void (*edit)(TestRecord&)) {
  GPObjectLock rec(h);
  edit(*rec.as<TestRecord>());
}

std::vector<WORD> LorvaTest::Children(HGLOBAL owner) const {
  std::vector<WORD> keys;
  HLOCAL node = Record(owner).children;
  while (node) {
    WORD key = 0;
    ListGetKey(node, &key);
    keys.push_back(key);
    ListGetNext(node, &node);
  }
  return keys;
}

::testing::AssertionResult AllUnlocked(const std::vector<HGLOBAL>& handles) {
  for (HGLOBAL h : handles) {
    UINT flags = GlobalFlags(h);
    // A handle whose block has been freed is passed over, so made_ may keep handles of deleted
    // objects.
    if (!(flags & GMEM_INVALID_HANDLE) && (flags & GMEM_LOCKCOUNT))
      return ::testing::AssertionFailure() << "handle " << GPWord(h) << " is locked "
                                           << (flags & GMEM_LOCKCOUNT) << " times";
  }
  return ::testing::AssertionSuccess();
}

HGLOBAL PointBlock(const std::vector<POINT16>& points) {
  // The block is a count in one WORD followed directly by the points; PointsOf reads the same
  // layout back.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(WORD) + points.size() * sizeof(POINT16));
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  *reinterpret_cast<WORD*>(p) = WORD(points.size());
  std::memcpy(p + sizeof(WORD), points.data(), points.size() * sizeof(POINT16));
  GlobalUnlock(h);
  return h;
}

std::vector<POINT16> PointsOf(HGLOBAL h) {
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  if (!p) return {};
  std::vector<POINT16> out(*reinterpret_cast<WORD*>(p));
  std::memcpy(out.data(), p + sizeof(WORD), out.size() * sizeof(POINT16));
  GlobalUnlock(h);
  return out;
}
