// Opening a file, its sections, and the walk over records and items.
#include <qz_diag.h>
#include <qz_memory.h>

#include <cstring>

#include "byte_source.h"
#include "reader_internal.h"

using namespace rwfile;

namespace {

constexpr BYTE kMark[8] = {0x0A, 0x0D, 'Q', 'u', 'o', 'r', 'e', 'l'};
// 640 bytes hold the longest banner (512) and 128 bytes of the header behind it.
constexpr size_t kFirstRead = 640;
constexpr size_t kBannerMax = 512;
constexpr size_t kPrefixSize = 6;
constexpr size_t kRecordHeaderSize = 2 * RW_RECORD_WORDS;

// The position after the first Ctrl-Z within the first 512 bytes read, else
// 512.
WORD BannerLength(const BYTE* bytes, size_t got) {
  const size_t n = got < kBannerMax ? got : kBannerMax;
  for (size_t i = 0; i < n; ++i)
    if (bytes[i] == 0x1A) return WORD(i + 1);
  return WORD(kBannerMax);
}

// Swaps the header in place, so the section starts can then be read as little-endian on either
// kind of file. The two letters at 24 are bytes and stay as they are.
void MacFileHeader(BYTE* header) {
  for (size_t at : {2, 4, 18, 20, 22}) Swap16(header + at);
  for (size_t at : {6, 10, 14}) Swap32(header + at);
  AUXprintf(0, "XlatMacRWGFileHeader version %d\n", 0);
  AUXprintf(0, "  MatX %d\n", int(short(Get16(header + 2))));
  AUXprintf(0, "  MatY %d\n", int(short(Get16(header + 4))));
  AUXprintf(0, "  DW Offset %ld\n", long(Get32(header + 6)));
  AUXprintf(0, "  SW Offset %ld\n", long(Get32(header + 10)));
  AUXprintf(0, "  PG Offset %ld\n", long(Get32(header + 14)));
  AUXprintf(0, "  Current Graph %d\n", int(short(Get16(header + 18))));
  AUXprintf(0, "  Current DSet  %d\n", int(short(Get16(header + 20))));
  AUXprintf(0, "  Current Current Axis %d\n", int(short(Get16(header + 22))));
}

// Owns the source from the call on: a failure closes it, directly or through RWClose, and *out is
// set only on success.
WORD OpenSource(RWFileHandle** out, RWByteSource* source, BYTE* header, WORD openFlags) {
  auto* h = static_cast<RWFileHandle*>(QZGlobalAllocPtr(sizeof(RWFileHandle)));
  if (!h) {
    CloseSource(source);
    return RWG_NO_MEMORY;
  }
  // Zeroed index pointers and state bits let RWClose run on a half-opened handle and mark the
  // three sections as not yet read.
  std::memset(h, 0, sizeof *h);
  h->source = source;
  BYTE first[kFirstRead];
  const size_t got = ReadAt(source, 0, first, sizeof first);
  if (got < kFirstRead || std::memcmp(first, kMark, sizeof kMark) != 0) {
    RWClose(h);
    return RWG_NOT_RWG;
  }
  h->bannerLength = BannerLength(first, got);
  BYTE* fileHeader = first + h->bannerLength;
  if (fileHeader[24] == 'S' && fileHeader[25] == 'M') {
    h->state |= RW_STATE_MAC;
    MacFileHeader(fileHeader);
  }
  // Section 0 starts at the long at 6, section 1 at 10 and section 2 at 14; a start of 0 is
  // refused later by RWOpenSection.
  for (int s = 0; s < 3; ++s) h->sections[s].start = Get32(fileHeader + 6 + 4 * s);
  h->openFlags = openFlags;
  if (header) std::memcpy(header, fileHeader, RW_HEADER_SIZE);
  *out = h;
  return 0;
}

// The descriptor's item size must be the one its section's values have.
bool ItemSizeFits(const RWFileHandle* h, WORD section, WORD size) {
  if (section == RW_DW) return size == (IsMac(h) ? 10 : 8);
  if (section == RW_SW) return size == 8;
  return true;
}

}  // namespace

WORD RWOpen(RWFileHandle** handle, LPCSTR path, BYTE* header, WORD openFlags) {
  *handle = nullptr;
  // Nothing is ever written: read-only files open too.
  const HFILE file = _lopen(path, OF_READ);
  if (file == HFILE_ERROR) return RWG_CANT_OPEN;
  RWByteSource* source = OpenFileSource(file);
  if (!source) return RWG_NO_MEMORY;
  return OpenSource(handle, source, header, openFlags);
}

WORD RWOpenMemory(RWFileHandle** handle, const BYTE* data, size_t size, BYTE* header,
                  WORD openFlags) {
  *handle = nullptr;
  RWByteSource* source = OpenMemorySource(data, size);
  if (!source) return RWG_NO_MEMORY;
  return OpenSource(handle, source, header, openFlags);
}

WORD RWClose(RWFileHandle* h) {
  if (!h) return 0;
  for (RWSection& s : h->sections)
    if (s.index) QZGlobalFreePtr(s.index);
  CloseSource(h->source);
  QZGlobalFreePtr(h);
  return 0;
}

// Makes a section current and sets the walk before its first record. The first opening also steps
// over the banner and keeps the header's counts; later ones reread the header at the corrected
// start.
WORD RWOpenSection(RWFileHandle* h, BYTE* header, WORD section) {
  if (section > RW_PG) return RWG_BAD_VALUE;
  h->section = section;
  RWSection& s = h->sections[section];
  if (s.start == 0) return RWG_CANT_DO;
  const WORD readFlag = WORD(1u << section);
  const bool first = (h->state & readFlag) == 0;
  uint64_t start = s.start;
  WORD bannerLength = s.bannerLength;
  if (first) {
    BYTE banner[kFirstRead];
    const size_t got = ReadAt(h->source, start, banner, sizeof banner);
    bannerLength = BannerLength(banner, got);
    start += bannerLength;
  }
  BYTE bytes[RW_HEADER_SIZE];
  if (ReadAt(h->source, start, bytes, sizeof bytes) < sizeof bytes) return RWG_NOT_RWG;
  if (IsMac(h))
    for (size_t at : {74, 76, 78, 80, 82, 84}) Swap16(bytes + at);
  if (first) {
    // Checked before the section is changed, so after a failure its start still points at the
    // banner and its read bit stays clear.
    if (!ItemSizeFits(h, section, Get16(bytes + 82))) return RWG_NOT_RWG;
    // From here the start means the header, not the banner: with a start of 2000 and a banner of
    // 100 bytes it becomes 2100, and later openings must not add the banner again.
    s.start = start;
    s.bannerLength = bannerLength;
    s.records = Get16(bytes + 78);
    s.second = Get16(bytes + 80);
    s.itemSize = Get16(bytes + 82);
    h->state |= readFlag;
  }
  h->next = s.start + RW_HEADER_SIZE;
  h->items = h->recordEnd = h->next;
  h->consumed = h->remaining = 0;
  if (header) std::memcpy(header, bytes, sizeof bytes);
  return 0;
}

// Steps to the record at h->next: a long with its length, a word with its number, then the record
// header and the items. The walk moves on only after the checks pass, so a failed call leaves it
// where it was.
WORD RWNextRecord(RWFileHandle* h, WORD* recordHeader) {
  RWSection& s = h->sections[h->section];
  const uint64_t at = h->next;
  BYTE prefix[kPrefixSize];
  if (ReadAt(h->source, at, prefix, sizeof prefix) < sizeof prefix) return RWG_NOT_RWG;
  if (IsMac(h)) {
    Swap32(prefix);
    Swap16(prefix + 4);
  }
  const WORD number = Get16(prefix + 4);
  // The end mark does not advance h->next, so asking again gives RWG_DONE again.
  if (number == 0xFFFF) return RWG_DONE;
  // Positions only move forward, and a record must lie inside the file.
  const uint64_t length = Get32(prefix);
  // Summed in 64 bits, so a large length cannot wrap round and pass the test against the file
  // size.
  const uint64_t end = at + kPrefixSize + length;
  if (length < kRecordHeaderSize || end > h->source->size) return RWG_NOT_RWG;
  if ((h->openFlags & RW_OPEN_INDEX) && s.records) {
    if (!s.index) {
      // The index is an aid: without memory for it the walk goes on, and RWGotoRecord searches
      // instead. An entry of 0 means not seen yet. A handle copy that builds an index must hand
      // the pointer back, as LabelText does, or RWClose cannot free it.
      s.index = static_cast<DWORD*>(QZGlobalAllocPtr(DWORD(s.records) * 4));
      if (s.index) std::memset(s.index, 0, size_t(s.records) * 4);
    }
    // Records numbered past the count are walked past without an entry.
    if (s.index && number < s.records && s.index[number] == 0 && at <= 0xFFFFFFFFu)
      s.index[number] = DWORD(at);
  }
  BYTE bytes[kRecordHeaderSize];
  if (ReadAt(h->source, at + kPrefixSize, bytes, sizeof bytes) < sizeof bytes) return RWG_NOT_RWG;
  if (IsMac(h))
    for (size_t w = 0; w < RW_RECORD_WORDS; ++w) Swap16(bytes + 2 * w);
  const WORD count = Get16(bytes + 12);
  // The items must lie inside the record.
  if (uint64_t(count) * s.itemSize > length - kRecordHeaderSize) return RWG_NOT_RWG;
  h->next = end;
  h->items = at + kPrefixSize + kRecordHeaderSize;
  h->recordEnd = end;
  h->consumed = 0;
  h->remaining = count;
  if (recordHeader)
    for (size_t w = 0; w < RW_RECORD_WORDS; ++w) recordHeader[w] = Get16(bytes + 2 * w);
  return 0;
}

// Jumps straight to an indexed record, otherwise reopens the section and walks from its first
// record; either way the record's items start unread.
WORD RWGotoRecord(RWFileHandle* h, WORD record, WORD* recordHeader) {
  const RWSection& s = h->sections[h->section];
  if (record >= s.records) return RWG_BAD_VALUE;
  if (s.index && s.index[record]) {
    h->next = s.index[record];
    return RWNextRecord(h, recordHeader);
  }
  if (WORD r = RWOpenSection(h, nullptr, h->section)) return r;
  WORD words[RW_RECORD_WORDS];
  for (;;) {
    const WORD r = RWNextRecord(h, words);
    // The number is below the section's count but no such record was met, so the end of the walk
    // is an error here.
    if (r == RWG_DONE) return RWG_CANT_DO;
    if (r) return r;
    if (words[1] == record) break;
  }
  if (recordHeader) std::memcpy(recordHeader, words, sizeof words);
  return 0;
}

// Items come back as stored, a Macintosh file's still in Macintosh byte order. A refused or short
// read consumes nothing.
WORD RWReadItems(RWFileHandle* h, WORD count, void* buffer, size_t size) {
  if (h->remaining == 0) return RWG_DONE;
  if (count > h->remaining) return RWG_CANT_DO;
  const size_t itemSize = h->sections[h->section].itemSize;
  const size_t bytes = size_t(count) * itemSize;
  if (bytes > size) return RWG_BAD_VALUE;
  // The place follows from the consumed count alone, which is why RWSkipToItem can move by
  // changing counts without touching the file.
  const uint64_t at = h->items + uint64_t(h->consumed) * itemSize;
  if (ReadAt(h->source, at, buffer, bytes) < bytes) return RWG_NOT_RWG;
  h->consumed = WORD(h->consumed + count);
  h->remaining = WORD(h->remaining - count);
  return 0;
}

WORD RWSkipToItem(RWFileHandle* h, WORD item) {
  if (item == h->consumed) return 0;
  const unsigned total = unsigned(h->consumed) + h->remaining;
  // An item equal to the total is allowed: it leaves nothing remaining, and the next read gives
  // RWG_DONE.
  if (item > total) return RWG_BAD_VALUE;
  // Backwards too: a label numbered below 100 starts before item 99.
  h->consumed = item;
  h->remaining = WORD(total - item);
  return 0;
}
