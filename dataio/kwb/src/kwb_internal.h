// The KWB library's inner layers: the stream (a disk file read through its
// own buffer, or a memory block), tags and their data, objects, the
// directory and the header, the tag enumerator, and the worksheet objects.
#ifndef KWB_INTERNAL_H
#define KWB_INTERNAL_H

#include <kwb.h>
#include <lorva.h>

namespace kwb {

constexpr WORD kMagicId = 0x8888;
constexpr WORD kSwappedMagicId = 0xFFFF;
constexpr WORD kVersionId1 = 0x8002;
constexpr WORD kVersionId2 = 0x8003;
constexpr WORD kDirectoryId = 0x8001;
constexpr WORD kWorksheetId = 0x8100;
constexpr WORD kPageId = 0x8200;
constexpr WORD kNumberNameId = 0x7001;
constexpr WORD kNameId = 0x7002;
constexpr WORD kColumnId = 0x2001;
constexpr WORD kRegionId = 0x2002;
constexpr WORD kColumnNumberId = 0x2080;
constexpr WORD kCellsId = 0x2081;
constexpr WORD kRegionNameId = 0x2082;
constexpr WORD kRegionRectId = 0x2083;
constexpr WORD kExtentId = 0x2084;

constexpr BYTE kFlagImmediate = 0x04;
constexpr BYTE kFlagMarked = 0x08;

constexpr DWORD kDirectoryEntries = 8;
constexpr DWORD kEntrySize = 30;
constexpr DWORD kDirectorySize = kDirectoryEntries * kEntrySize;
constexpr DWORD kHeaderSize = 32 + kDirectorySize;  // three tags, the directory tag, its data
constexpr DWORD kIoBufferSize = 0x10000;
constexpr BYTE kModeWrite = 255;
constexpr BYTE kModeRead = 0;

struct Tag {
  WORD id = 0;
  BYTE type = 0;
  BYTE flags = 0;
  DWORD length = 0;
};

struct DirectoryEntry {
  char name[16];
  WORD id;
  DWORD offset;
  DWORD length;
};

// One open stream. It lives in a movable local block, locked while in use.
struct Stream {
  WORD mode;         // 0 disk, 1 memory
  HFILE file;        // disk; -1 for memory
  DWORD pos;         // the position in the stream
  DWORD end;         // memory: data length + 1; disk: the file's size
  HGLOBAL memory;    // memory: the block (data from byte 4)
  WORD FAR* descriptor;
  DWORD dirPos;      // writer: the directory tag's position; reader: its data's
  DWORD pageEnd, pageStart;
  DWORD pending;     // data of the current tag not yet written or read
  BYTE directory[kDirectorySize];
  WORD dirCount;
  BYTE openMode;     // 255 create and write, 0 read
  BYTE tagPending;   // bit 0: the current tag has not been written yet
  Tag tag;
  BYTE immediate[4];
  BYTE swap;
  BYTE header;       // reader: bits of the header tags seen
  BYTE boxShown;     // reader: the one "other tag" box of a read was shown
  HGLOBAL ioBuffer;  // disk reads: a window of the file
  DWORD ioStart;     // the file offset of its first byte
  DWORD ioLength;    // bytes held
  WORD error;        // set by callbacks that can only answer yes or no
  LPKWBREQUEST request;
  HWND owner;
  DWORD columnsDone, columnsTotal;
  BYTE pageCut;      // reader: the page object runs past the end of the file
  HGLOBAL writeBuffer;  // disk writes: bytes not yet written, ending at pos
  DWORD writeLength;
};

constexpr BYTE kHeaderMagic = 1, kHeaderVersion1 = 2, kHeaderVersion2 = 4, kHeaderDirectory = 8;
constexpr BYTE kHeaderComplete = 15;

// Streams. Open gives the stream's local handle (locked: *out points at the
// record) or 0 with the code.
WORD Open(HLOCAL* out, Stream** stream, LPCSTR file, WORD FAR* memory, BYTE mode);
WORD Close(HLOCAL handle, Stream* s);
WORD Seek(Stream* s, DWORD offset);
DWORD Tell(const Stream* s);
DWORD Size(const Stream* s);
WORD ReadBytes(Stream* s, void* buffer, DWORD count);
WORD WriteBytes(Stream* s, const void* data, DWORD count);

// Tags.
Tag BuildTag(WORD id, BYTE type, BYTE flags, DWORD length);
WORD WriteTag(Stream* s, const Tag& tag);
WORD WriteData(Stream* s, const void* data, DWORD count);
WORD FlushTag(Stream* s);
WORD ReadTag(Stream* s, Tag* tag);
WORD ReadData(Stream* s, void* buffer, DWORD count);
bool DataPending(const Stream* s);
WORD SkipData(Stream* s);
// A whole tag with its data in one go.
WORD PutTag(Stream* s, WORD id, BYTE type, BYTE flags, const void* data, DWORD length);

// Objects.
struct Object {
  char name[16];
  WORD id;
  WORD number;
  BYTE mode;
  DWORD pos;     // the object tag's position
  DWORD length;  // the contents' length once closed
};
WORD OpenObject(Stream* s, Object* o, LPCSTR name, WORD id, WORD number);
WORD CloseObject(Stream* s, Object* o);
// Enters an object in the directory and rewrites the directory.
WORD EnterObject(Stream* s, const char* name, WORD id, DWORD pos, DWORD length);
DirectoryEntry Entry(const Stream* s, WORD index);
bool DirectoryHolds(const Stream* s, const char* name);

// The enumerator over the tags of the range that starts here: the whole
// stream at position 0, else the current tag's data.
typedef WORD (*EnumProc)(Stream* s, const Tag& tag, void* context);
WORD EnumTags(Stream* s, EnumProc proc, void* context);
// Checks and records one of the header tags; 33036 for a file without a
// valid magic tag or directory.
WORD HeaderTag(Stream* s, const Tag& tag);

// Worksheet objects.
WORD WriteWorksheet(LPKWBREQUEST request, Stream* s, HLOCAL streamHandle);
WORD ReadWorksheet(LPKWBREQUEST request, Stream* s);
// An object's name tag against the name the request asks for: 0 to read
// the object, 257 to pass it over.
WORD MatchObjectName(Stream* s, LPKWBREQUEST r);

// Page objects. The page is the request's page handle (the entry points
// have checked it).
WORD WritePage(LPKWBREQUEST request, Stream* s);
WORD ReadPage(LPKWBREQUEST request, Stream* s);
constexpr WORD kChildListId = 0x7100;
constexpr WORD kChildId = 0x7101;
constexpr WORD kHeaderId = 0x7010;

// The object number table of the page being written or read: numbers from
// 1, only their low 16 bits significant, 0 never recorded.
void KWBInsertIDObject();
WORD KWBAddIDObject(HGLOBAL handle, WORD type);
bool KWBStoreIDInfo(WORD number, HGLOBAL handle, WORD type);
HGLOBAL KWBIDToHandle(WORD number, WORD* type);
void KWBDestroyIDObject();
DWORD KWBIDObjectCount();

// The "Warning : %s\n" routine.
void Warn(LPCSTR text);
WORD BadParameters(LPCSTR operation);

// The one box per read of a tag the reader does not know.
void UnknownTagBox(Stream* s, LPCSTR text);

// Progress: a box when the request has one; true when the user cancelled.
bool Progress(Stream* s, DWORD done, DWORD total);
bool Progress(Stream* s, DWORD done, DWORD total, LPCSTR text);

}  // namespace kwb

#endif  // KWB_INTERNAL_H
