// Library-wide services of the parsers and the statement layer: the
// library's allocator, the list of nodes not yet owned by a tree, the
// statement serial counter and two text helpers.
#include "parse_buffer.h"

#include <cstdlib>
#include <cstring>

namespace formiq {

namespace {

unsigned g_failAt = 0;  // the EVLocalAlloc that fails, counted down
long g_live = 0;        // blocks allocated and not yet freed

// One node not yet owned by a tree.
struct PendingRecord {
  EVNode* node;
  PendingRecord* next;
};
PendingRecord* g_pending = nullptr;

WORD g_statementSerial = 1;

void (*g_release)(EVNode*) = nullptr;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

void* EVLocalAlloc(size_t bytes) {
  if (g_failAt && --g_failAt == 0) return nullptr;
  void* block = std::calloc(1, bytes ? bytes : 1);
  if (block) ++g_live;
  return block;
}

void EVLocalFree(void* block) {
  if (block) --g_live;
  std::free(block);
}

int EVRememberUnresolvedExpr(EVNode* node) {
  if (!node) {
    QZReportBadParameters("EVRememberUnresolvedExpr");
    return -1;
  }
  auto* r = static_cast<PendingRecord*>(EVLocalAlloc(sizeof(PendingRecord)));
  if (!r) {
    EVFLAGERROR(EVCAT_PARSE, EVERR_NOMEMORY, nullptr);
    return EVERR_NOMEMORY;
  }
  r->node = node;
  if (!g_pending) {
    g_pending = r;
  } else {
    r->next = g_pending->next;
    g_pending->next = r;
  }
  return 0;
}

void EVReleasePending(BOOL release) {
  PendingRecord* r = g_pending;
  g_pending = nullptr;
  while (r) {
    PendingRecord* next = r->next;
    if (release && r->node) (g_release ? g_release : &EVReleaseExpr)(r->node);
    EVLocalFree(r);
    r = next;
  }
}

void EVForgetPending() { EVReleasePending(FALSE); }

WORD EVNextStatementSerial(BOOL advance) {
  WORD serial = g_statementSerial;
  if (advance) ++g_statementSerial;
  return serial;
}

void EVResetStatementSerial() { g_statementSerial = 1; }

LPSTR EVStripBlanks(LPSTR text) {
  if (!text) return text;
  char* to = text;
  for (const char* from = text; *from; ++from)
    if (!IsBlank(*from)) *to++ = *from;
  *to = '\0';
  return text;
}

LPSTR EVDupText(LPCSTR text, int length) {
  if (length < 0) length = 0;
  auto* copy = static_cast<char*>(EVLocalAlloc(static_cast<size_t>(length) + 1));
  if (!copy) {
    EVFLAGERROR(EVCAT_PARSE, EVERR_NOMEMORY, nullptr);
    return nullptr;
  }
  // Never past the text's own end; the block is zero-filled beyond it.
  for (int i = 0; text && i < length && text[i]; ++i) copy[i] = text[i];
  return copy;
}

namespace testing {

void FailLocalAllocAt(unsigned n) { g_failAt = n; }

void SetNodeRelease(void (*release)(EVNode*)) { g_release = release; }

long LiveBlocks() { return g_live; }

void ResetLibrary() {
  EVReleasePending(FALSE);
  g_failAt = 0;
  g_release = nullptr;
  g_statementSerial = 1;
  ResetParseBuffer();
  State() = LibraryState();
}

}  // namespace testing

}  // namespace formiq
