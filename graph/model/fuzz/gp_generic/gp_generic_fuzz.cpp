// Decodes the input into generic attribute calls on a tree of a page, two
// list owners and four header-only objects. After every call no object may
// stay locked and a deleted object must read as invalid; once the tree is
// deleted no block may be left.
#include <gp_model.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "test_types.h"
#include "testing_seams.h"

namespace {

bool PointerId(WORD id) {
  switch (id) {
    case 11: case 12: case 13: case 18: case 21: case 22: case 23: case 24: case 25: case 26:
    case 27: case 28: case 167: case 168: case 169: case 172: case 173: case 174: case 176:
    case 178: case 180: case 181:
      return true;
    default:
      return false;
  }
}

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Tree {
  std::vector<HGLOBAL> all;      // every object made, live or deleted
  std::vector<HGLOBAL> roots;    // objects in no list: the page and the copies
  std::vector<HGLOBAL> deleted;  // roots deleted on purpose

  HGLOBAL Add(HGLOBAL parent, HGLOBAL h) {
    if (!h) return h;
    all.push_back(h);
    if (parent) {
      testtypes::AppendChild(parent, h);
    } else {
      roots.push_back(h);
    }
    return h;
  }
  void CheckAfterCall() const {
    for (HGLOBAL h : all) {
      UINT flags = GlobalFlags(h);
      Check((flags & GMEM_INVALID_HANDLE) || !(flags & GMEM_LOCKCOUNT));
    }
    for (HGLOBAL h : deleted) Check(GPGETOBJECTTYPE(h) == 0xFFFF);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lorva::testing::ResetLibraryState();
  testtypes::Install();
  GPSetUnfinishedWarning(FALSE);
  FuzzDrawing drawing;
  // A small tree stays far below this handle.
  constexpr unsigned kHandles = 0x2000;
  const int before = LiveGlobalBlocks(kHandles);

  Tree tree;
  HGLOBAL page = tree.Add(HGLOBAL(), testtypes::MakePage());
  if (!page) return 0;
  HGLOBAL owners[2] = {tree.Add(page, GPCreateTypedObject(page, GPOT_BAG, HGLOBAL(), 0)),
                       tree.Add(page, GPCreateTypedObject(page, GPOT_BAG, HGLOBAL(), 0))};
  for (int i = 0; i < 4; ++i)
    tree.Add(i < 2 ? owners[i] : page, GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0));

  FuzzInput in(data, size);
  std::vector<uint8_t> guarded;
  for (int steps = 0; in.more() && steps < 200; ++steps) {
    uint8_t op = in.byte();
    HGLOBAL target = tree.all[in.byte() % tree.all.size()];
    WORD id = in.byte();
    // Joining a bag puts an object into a second list, which the bag type
    // itself guards against; the test owner does not.
    if (id == SOA_JOINBAG) id = SOA_SELECTEDHANDLE;
    // A value: an object of the tree (possibly deleted), a number or none.
    uint8_t how = in.byte();
    GPVALUE value = how % 3 == 0 ? GPVALUE(GPWord(tree.all[in.byte() % tree.all.size()]))
                    : how % 3 == 1 ? GPVALUE(in.dword())
                                   : 0;
    // Buffers are exactly what the largest generic argument takes, so that
    // a write past them is caught.
    guarded.assign(sizeof(RECT16), 0);
    for (auto& b : guarded) b = in.byte();
    void* buffer = (how & 0x80) ? nullptr : guarded.data();
    switch (op % 6) {
      case 0:
        GPGETOBJECTATTRIBUTEDIRECT(target, id, buffer);
        break;
      case 1:
        if (FuzzDrawing::Carries(id) && buffer) value = drawing.Value(id);
        else if (PointerId(id)) value = reinterpret_cast<GPVALUE>(buffer);
        GPSETOBJECTATTRIBUTEDIRECT(target, id, value);
        break;
      case 2:
        GPSETOBJECTATTRIBUTEDIRECT(target, SOA_OWNER, value);
        break;
      case 3: {
        WORD type = GPGETOBJECTTYPE(target);
        if (GPIsObjectType(type) && type != GPOT_PAGE)
          tree.Add(HGLOBAL(), GPCreateTypedObject(page, type, target, 0));
        break;
      }
      case 4:
        // Only objects in no list: a listed child is deleted with its owner.
        for (HGLOBAL root : tree.roots)
          if (root == target && root != page && GPGETOBJECTTYPE(root) != 0xFFFF) {
            GPDELETEOBJECTDIRECT(root);
            tree.deleted.push_back(root);
          }
        break;
      case 5:
        GPSetOnAllChildrenByHandle(page, id, PointerId(id) ? 0 : value);
        break;
    }
    tree.CheckAfterCall();
  }

  for (HGLOBAL root : tree.roots)
    if (GPGETOBJECTTYPE(root) != 0xFFFF) Check(GPDELETEOBJECTDIRECT(root) == 0);
  tree.deleted = tree.roots;
  tree.CheckAfterCall();
  Check(LiveGlobalBlocks(kHandles) == before);
  return 0;
}
