// The reader of RWG and RW5 files: the banner and file header, the DW
// (worksheet), SW (labels) and PG (page) sections, the records of a section
// and their fixed-size items, and the helpers that tell what a worksheet
// value holds. PC files are little-endian with 8-byte doubles; Macintosh
// files are big-endian with 10-byte extended reals. Headers are handed back
// little-endian; items as stored. The reader never writes to the file.
#ifndef RWFILE_H
#define RWFILE_H

#include <windows.h>

#include <qz_real.h>

#include <cstddef>
#include <cstdint>

#define RWG_AOK 0xE000
#define RWG_CANT_OPEN 0xE001
#define RWG_NOT_RWG 0xE002
#define RWG_NO_MEMORY 0xE003
#define RWG_CANT_DO 0xE004
#define RWG_NOT_DONE 0xE005
#define RWG_BAD_VALUE 0xE006
#define RWG_DONE 0xE008
#define RWG_MAC_ONLY 0xE009

// Sections.
#define RW_DW 0
#define RW_SW 1
#define RW_PG 2

// Open flags: build a record index while records are read.
#define RW_OPEN_INDEX 0x40
// State flags: a Macintosh file; the header of section s was read once
// (1 << s).
#define RW_STATE_MAC 0x20

#define RW_HEADER_SIZE 128
#define RW_RECORD_WORDS 7
#define RW_TITLE_SIZE 16
// The longest label text, without its terminator.
#define RW_LABEL_MAX 1024

// Where the bytes of an open file come from.
struct RWByteSource;

struct RWSection {
  uint64_t start;   // past the section banner once it has been read
  DWORD* index;     // the prefix position of each record number, 0 none
  WORD records;     // record count (DW: columns)
  WORD second;      // second count (DW: rows)
  WORD itemSize;
  WORD bannerLength;
};

struct RWFileHandle {
  RWByteSource* source;
  WORD state;
  WORD openFlags;
  WORD bannerLength;
  WORD section;
  RWSection sections[3];
  uint64_t next;        // position of the next record's prefix
  uint64_t items;       // position of the current record's item 0
  uint64_t recordEnd;   // end of the current record
  WORD consumed;        // items consumed in the current record
  WORD remaining;       // items remaining in it
};

// Opens a file read-only and checks it; header (128 bytes or null) gets the
// file header. On failure *handle is null and nothing stays open.
WORD RWOpen(RWFileHandle** handle, LPCSTR path, BYTE* header, WORD openFlags);
// The same over bytes in memory, which must outlive the handle.
WORD RWOpenMemory(RWFileHandle** handle, const BYTE* data, size_t size, BYTE* header,
                  WORD openFlags);
WORD RWClose(RWFileHandle* handle);

// Makes a section current and positions before its first record; header
// (128 bytes or null) gets the section header.
WORD RWOpenSection(RWFileHandle* h, BYTE* header, WORD section);
// The next record's header (seven words, or null); RWG_DONE at the end.
WORD RWNextRecord(RWFileHandle* h, WORD* recordHeader);
WORD RWGotoRecord(RWFileHandle* h, WORD record, WORD* recordHeader);
// count items of the current record into a buffer of size bytes.
WORD RWReadItems(RWFileHandle* h, WORD count, void* buffer, size_t size);
WORD RWSkipToItem(RWFileHandle* h, WORD item);
// The title of a worksheet column: at most 15 characters and a terminator.
WORD RWColumnTitle(RWFileHandle* h, WORD column, char (&title)[RW_TITLE_SIZE]);

// Worksheet values: 8 bytes in a PC file, 10 in a Macintosh file (after
// RWCellSwap, which reverses them in place there).
void RWCellSwap(const RWFileHandle* h, BYTE* item);
BOOL RWCellIsText(const RWFileHandle* h, const BYTE* item);
// The text of a text value, a label's text looked up in the SW section.
WORD RWCellText(RWFileHandle* h, const BYTE* item, char* buffer, size_t size);
BOOL RWCellIsMissing(const RWFileHandle* h, const BYTE* item);
WORD RWCellToReal(const RWFileHandle* h, const BYTE* item, QZREAL* out);
// A packed-text value of the first 8 characters.
void RWPackText(BYTE (&value)[8], LPCSTR text);
LPCSTR RWErrorText(WORD code);

// A PC double as an 80-bit real, bit by bit: exact, no flag raised.
QZREAL RWWidenDouble(const BYTE (&value)[8]);

#endif  // RWFILE_H
