// The resource calls of the API over the store of module indexes. No
// exception leaves them: a failed allocation is the call's failure value.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "res_api_store.h"
#include "res_module.h"

using w16::GuardedCall;
using w16::res::ResKey;
using w16::res::ResourceStore;

extern "C" {

// An unknown module leaves an empty string in the buffer; a NULL buffer or a size below 1 is
// refused before anything is written.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax) {
  if (!lpBuffer || nBufferMax < 1) return 0;
  return GuardedCall(0, [&] {
    const w16::res::ResourceIndex* index = ResourceStore::Get().Index(hInstance);
    if (!index) {
      lpBuffer[0] = 0;
      return 0;
    }
    return w16::res::CopyResourceString(*index, uID, lpBuffer, nBufferMax);
  });
}

HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType) {
  return GuardedCall(HRSRC(), [&] {
    // The store takes the type first, the reverse of this call's parameter order.
    return ResourceStore::Get().Find(hInstance, ResKey::FromApi(lpType), ResKey::FromApi(lpName));
  });
}

HGLOBAL LoadResource(HINSTANCE hInstance, HRSRC hResInfo) {
  return GuardedCall(HGLOBAL(), [&] { return ResourceStore::Get().Load(hInstance, hResInfo); });
}

// The handle from LoadResource is a plain global block, so locking bypasses the store and leaves
// its use count alone.
void* LockResource(HGLOBAL hResData) { return GlobalLock(hResData); }

BOOL FreeResource(HGLOBAL hResData) {
  // The result is inverted: FALSE means one use was given back, TRUE that the store does not know
  // the block or the call failed.
  return GuardedCall(TRUE, [&] { return ResourceStore::Get().Free(hResData) ? FALSE : TRUE; });
}

DWORD SizeofResource(HINSTANCE hInstance, HRSRC hResInfo) {
  return GuardedCall(DWORD(0), [&] {
    const w16::res::ResEntry* e = ResourceStore::Get().Entry(hInstance, hResInfo);
    return e ? static_cast<DWORD>(e->data.size()) : DWORD(0);
  });
}

}  // extern "C"
