// A singly linked list of movable local-heap blocks, addressed by handle so
// that the heap may move them between calls. A node is locked only while an
// operation or a callback looks at it.
//
// A list head is one handle: the first node, 0 for an empty list. A link
// word is the handle that names a node: the head for the first node, else
// the previous node's next field.
#ifndef QZ_LIST_H
#define QZ_LIST_H

#include <windows.h>

// The fixed part of a node; data size bytes of data follow it.
typedef struct ListNode {
  HLOCAL next;  // 0 for the last node
  WORD key;
} ListNode;
typedef ListNode FAR* LPLISTNODE;

static_assert(sizeof(ListNode) == 4, "a node's data starts 4 bytes in");

inline LPBYTE ListNodeData(LPLISTNODE node) { return reinterpret_cast<LPBYTE>(node) + 4; }

// Walk callbacks get the locked node and the caller's value (pointer-sized,
// so it may carry a pointer); a nonzero answer stops the walk.
typedef WORD(CALLBACK* LISTENUMPROC)(LPLISTNODE node, LONG_PTR user);
// Link-walk callbacks also get the link word that names the node; they may
// rewrite it to unlink the node or to insert before it.
typedef WORD(CALLBACK* LISTLINKSPROC)(LPLISTNODE node, HLOCAL FAR* link, LONG_PTR user);

extern "C" {

// Results: 1 done or found, 0 not found, out of memory or a null argument.
WORD ListInit(HINSTANCE instance);
WORD ListShutdown(HINSTANCE instance);
WORD ListInitHead(HLOCAL FAR* head);
WORD ListFreeAll(HLOCAL FAR* head);

WORD ListEnum(HLOCAL first, LISTENUMPROC callback, LONG_PTR user);
WORD ListEnumLinks(HLOCAL FAR* head, LISTLINKSPROC callback, LONG_PTR user);

// A zero-filled node of dataSize + 4 bytes with the key, linked in front of
// the node that *link names.
WORD ListPush(HLOCAL FAR* link, WORD key, WORD dataSize);
WORD AppendListElement(HLOCAL FAR* head, WORD key, WORD dataSize);
// After the n-th node (from 1); n = 0 puts it first, n past the end last.
WORD InsertListElement(HLOCAL FAR* head, WORD key, WORD dataSize, WORD n);
// Unlinks and frees the first node with the key.
WORD DeleteElement(HLOCAL FAR* head, WORD key);

// mode 0: the first node with keyOrPosition as key; any other mode: the
// node at the 0-based position.
WORD FindListElement(HLOCAL first, HLOCAL FAR* found, WORD keyOrPosition, WORD mode);
DWORD ListLength(HLOCAL first);

// The first four data bytes of the first node with the key, as one value.
WORD ListGetData(HLOCAL first, WORD key, LPDWORD value);
WORD ListSetData(HLOCAL first, WORD key, DWORD value);
// Copy count bytes into or out of a node's data area; 0 when the area is
// smaller.
WORD ListWriteData(HLOCAL node, LPCVOID source, WORD count);
WORD ListReadData(HLOCAL node, LPVOID destination, WORD count);

WORD ListGetKey(HLOCAL node, LPWORD key);
WORD ListSetKey(HLOCAL node, WORD key);
WORD ListGetNext(HLOCAL node, HLOCAL FAR* next);

// Goes up whenever any list gains, loses or rekeys a node, so that a walk
// over a copy of a list can tell cheaply that no list has changed since.
DWORD ListChangeCount(void);

// The module's own callbacks, which a library may export.
// (node, link, pointer to a WORD key): unlinks the node with that key and
// puts its handle into the key.
WORD CALLBACK _DELETEELEMENT(LPLISTNODE node, HLOCAL FAR* link, LONG_PTR key);
// (node, pointer to ListAppendRequest): pushes a node behind the last one.
WORD CALLBACK _APPENDLISTELEMENT(LPLISTNODE node, LONG_PTR request);
// (node, pointer to a DWORD count or null): counts the node; visits all.
WORD CALLBACK _LISTLENGTH(LPLISTNODE node, LONG_PTR count);

}  // extern "C"

// What _APPENDLISTELEMENT makes.
typedef struct ListAppendRequest {
  WORD key;
  WORD dataSize;
} ListAppendRequest;

#endif  // QZ_LIST_H
