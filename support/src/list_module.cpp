// Lists of movable local-heap nodes. Nodes are named by handle and locked
// only while an operation or a callback looks at them, so the heap may move
// them between calls.
#include <qz_list.h>

#include <cassert>
#include <cstring>
#include <utility>

namespace {

// The module's state. The searches keep the key or position they look for
// here, so two of them must never run inside one another. The walks keep
// nothing here: a walk's callback may walk or search another list.
struct ListState {
  HINSTANCE instance;
  WORD key;
  WORD position;
  bool searching;
  DWORD changes;  // bumped whenever a node is linked, unlinked or rekeyed
};
ListState gState;

class Search {
 public:
  Search() {
    assert(!gState.searching && "list searches must not nest");
    gState.searching = true;
  }
  ~Search() { gState.searching = false; }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
};

// A node locked for the life of the object.
class NodeLock {
 public:
  NodeLock() = default;
  explicit NodeLock(HLOCAL h) : h_(h), node_(h ? static_cast<LPLISTNODE>(LocalLock(h)) : nullptr) {}
  ~NodeLock() { Release(); }
  NodeLock(const NodeLock&) = delete;
  NodeLock& operator=(const NodeLock&) = delete;
  NodeLock& operator=(NodeLock&& other) noexcept {
    if (this != &other) {
      Release();
      h_ = std::exchange(other.h_, HLOCAL());
      node_ = std::exchange(other.node_, nullptr);
    }
    return *this;
  }

  explicit operator bool() const { return node_ != nullptr; }
  LPLISTNODE operator->() const { return node_; }
  LPLISTNODE get() const { return node_; }
  // Bytes of data behind the fixed part.
  UINT dataSize() const {
    UINT size = LocalSize(h_);
    return size > sizeof(ListNode) ? size - UINT(sizeof(ListNode)) : 0;
  }

 private:
  void Release() {
    if (node_) LocalUnlock(h_);
    node_ = nullptr;
  }
  HLOCAL h_;
  LPLISTNODE node_ = nullptr;
};

// The first node with the searched key, or the node at the searched
// position; 0 when there is none.
HLOCAL NodeWithKey(HLOCAL first) {
  for (HLOCAL h = first; h;) {
    NodeLock node(h);
    if (!node) return HLOCAL();
    if (node->key == gState.key) return h;
    h = node->next;
  }
  return HLOCAL();
}

HLOCAL NodeAtPosition(HLOCAL first) {
  for (HLOCAL h = first; h;) {
    NodeLock node(h);
    if (!node) return HLOCAL();
    if (gState.position == 0) return h;
    --gState.position;
    h = node->next;
  }
  return HLOCAL();
}

}  // namespace

extern "C" {

WORD ListInit(HINSTANCE instance) {
  gState.instance = instance;
  return 1;
}

WORD ListShutdown(HINSTANCE) { return 1; }

WORD ListInitHead(HLOCAL FAR* head) {
  if (!head) return 0;
  *head = HLOCAL();
  return 1;
}

WORD ListFreeAll(HLOCAL FAR* head) {
  if (!head) return 0;
  for (HLOCAL h = *head; h;) {
    HLOCAL next;
    {
      NodeLock node(h);
      if (node) next = node->next;
    }
    LocalFree(h);
    h = next;
  }
  *head = HLOCAL();
  ++gState.changes;
  return 1;
}

WORD ListEnum(HLOCAL first, LISTENUMPROC callback, LONG_PTR user) {
  if (!callback) return 0;
  try {
    for (HLOCAL h = first; h;) {
      NodeLock node(h);
      if (!node) return 0;
      // Read before the call: the callback may relink the node.
      HLOCAL next = node->next;
      if (WORD answer = callback(node.get(), user)) return answer;
      h = next;
    }
  } catch (...) {
  }
  return 0;
}

// The node whose next field is the link word stays locked while the callback
// runs, so that the link word does not move. A callback may rewrite the link
// word: when it names the node's successor the node was unlinked and the walk
// goes on with that successor; when it names nodes put in front of the node,
// the walk steps over them and goes on behind the node.
WORD ListEnumLinks(HLOCAL FAR* head, LISTLINKSPROC callback, LONG_PTR user) {
  if (!head || !callback) return 0;
  try {
    HLOCAL FAR* link = head;
    NodeLock previous;
    for (HLOCAL h = *link; h; h = *link) {
      NodeLock node(h);
      if (!node) return 0;
      HLOCAL next = node->next;
      WORD answer = callback(node.get(), link, user);
      if (*link != h) ++gState.changes;
      if (answer) return answer;
      if (*link == next && *link != h) continue;    // unlinked
      for (HLOCAL put = *link; put && put != h;) {  // inserted in front
        NodeLock inserted(put);
        if (!inserted) return 0;
        link = &inserted->next;
        previous = std::move(inserted);
        put = *link;
      }
      if (*link != h) continue;
      link = &node->next;
      previous = std::move(node);
    }
  } catch (...) {
  }
  return 0;
}

WORD ListPush(HLOCAL FAR* link, WORD key, WORD dataSize) {
  if (!link) return 0;
  HLOCAL h = LocalAlloc(LHND, UINT(dataSize) + UINT(sizeof(ListNode)));
  if (!h) return 0;
  {
    NodeLock node(h);
    if (!node) {
      LocalFree(h);
      return 0;
    }
    node->next = *link;
    node->key = key;
  }
  *link = h;
  ++gState.changes;
  return 1;
}

WORD AppendListElement(HLOCAL FAR* head, WORD key, WORD dataSize) {
  if (!head) return 0;
  if (!*head) return ListPush(head, key, dataSize);
  ListAppendRequest request = {key, dataSize};
  return ListEnum(*head, _APPENDLISTELEMENT, reinterpret_cast<LONG_PTR>(&request));
}

WORD InsertListElement(HLOCAL FAR* head, WORD key, WORD dataSize, WORD n) {
  if (!head) return 0;
  if (n == 0 || !*head) return ListPush(head, key, dataSize);
  Search search;
  gState.position = n;
  for (HLOCAL h = *head; h;) {
    NodeLock node(h);
    if (!node) return 0;
    if (gState.position == 1 || !node->next) return ListPush(&node->next, key, dataSize);
    --gState.position;
    h = node->next;
  }
  return 0;
}

WORD DeleteElement(HLOCAL FAR* head, WORD key) {
  if (!head || !*head) return 0;
  WORD found = key;
  if (!ListEnumLinks(head, _DELETEELEMENT, reinterpret_cast<LONG_PTR>(&found))) return 0;
  LocalFree(HLOCAL(found));
  return 1;
}

WORD FindListElement(HLOCAL first, HLOCAL FAR* found, WORD keyOrPosition, WORD mode) {
  Search search;
  HLOCAL h;
  if (mode == 0) {
    gState.key = keyOrPosition;
    h = NodeWithKey(first);
  } else {
    gState.position = keyOrPosition;
    h = NodeAtPosition(first);
  }
  if (!h) return 0;
  if (found) *found = h;
  return 1;
}

DWORD ListLength(HLOCAL first) {
  DWORD count = 0;
  ListEnum(first, _LISTLENGTH, reinterpret_cast<LONG_PTR>(&count));
  return count;
}

// Nodes made with fewer than four data bytes keep only those.
WORD ListGetData(HLOCAL first, WORD key, LPDWORD value) {
  Search search;
  gState.key = key;
  NodeLock node(NodeWithKey(first));
  if (!node) return 0;
  if (value) {
    BYTE bytes[4] = {};
    std::memcpy(bytes, ListNodeData(node.get()), node.dataSize() < 4 ? node.dataSize() : 4);
    *value = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
  }
  return 1;
}

WORD ListSetData(HLOCAL first, WORD key, DWORD value) {
  Search search;
  gState.key = key;
  NodeLock node(NodeWithKey(first));
  if (!node) return 0;
  const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  std::memcpy(ListNodeData(node.get()), bytes, node.dataSize() < 4 ? node.dataSize() : 4);
  return 1;
}

WORD ListWriteData(HLOCAL node, LPCVOID source, WORD count) {
  NodeLock n(node);
  if (!n || count > n.dataSize() || (count && !source)) return 0;
  if (count) std::memcpy(ListNodeData(n.get()), source, count);
  return 1;
}

WORD ListReadData(HLOCAL node, LPVOID destination, WORD count) {
  NodeLock n(node);
  if (!n || count > n.dataSize() || (count && !destination)) return 0;
  if (count) std::memcpy(destination, ListNodeData(n.get()), count);
  return 1;
}

WORD ListGetKey(HLOCAL node, LPWORD key) {
  NodeLock n(node);
  if (!n) return 0;
  if (key) *key = n->key;
  return 1;
}

WORD ListSetKey(HLOCAL node, WORD key) {
  NodeLock n(node);
  if (!n) return 0;
  n->key = key;
  ++gState.changes;
  return 1;
}

DWORD ListChangeCount() { return gState.changes; }

WORD ListGetNext(HLOCAL node, HLOCAL FAR* next) {
  NodeLock n(node);
  if (!n) return 0;
  if (next) *next = n->next;
  return 1;
}

WORD CALLBACK _DELETEELEMENT(LPLISTNODE node, HLOCAL FAR* link, LONG_PTR key) {
  auto* k = reinterpret_cast<WORD*>(key);
  if (!node || !link || !k || node->key != *k) return 0;
  *k = WORD(*link);
  *link = node->next;
  return 1;
}

WORD CALLBACK _APPENDLISTELEMENT(LPLISTNODE node, LONG_PTR request) {
  auto* r = reinterpret_cast<const ListAppendRequest*>(request);
  if (!node || !r || node->next) return 0;
  return ListPush(&node->next, r->key, r->dataSize);
}

WORD CALLBACK _LISTLENGTH(LPLISTNODE, LONG_PTR count) {
  if (auto* c = reinterpret_cast<DWORD*>(count)) ++*c;
  return 0;
}

}  // extern "C"
