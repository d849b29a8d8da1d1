// Tags and their data, objects with their length patched on closing, the
// directory of top-level objects, the header check and the enumerator that
// drives every reader.
#include <cstring>
#include <utility>

#include "kwb_internal.h"

namespace kwb {
namespace {

// Turns tags, objects and directory entries into bytes on the Stream and back. A tag takes 8
// bytes: id, type, flags, then a length or up to four bytes of data. In writing, WriteTag only
// parks the tag and WriteData or FlushTag sends it; OpenObject and CloseObject flush it before
// noting a position, and closing patches the object's length. In reading, ReadTag sets pending,
// ReadData and SkipData use it up, and EnumTags runs the loop, giving each tag to a callback whose
// answer steers the walk.
void Pack(const Tag& t, BYTE* out, const BYTE* immediate) {
  out[0] = BYTE(t.id);
  out[1] = BYTE(t.id >> 8);
  out[2] = t.type;
  out[3] = t.flags;
  if (immediate) {
    std::memcpy(out + 4, immediate, 4);
  } else {
    for (int i = 0; i < 4; ++i) out[4 + i] = BYTE(t.length >> (8 * i));
  }
}

WORD Swap16(WORD v) { return WORD(v << 8 | v >> 8); }
DWORD Swap32(DWORD v) {
  return v << 24 | (v & 0xFF00) << 8 | (v >> 8 & 0xFF00) | v >> 24;
}

// Data of a byte-swapped file, put into our order.
void SwapData(BYTE type, BYTE* p, DWORD n) {
  // Types not listed are left as they are, and so is an incomplete element at the end. A caller
  // that reads swapped data in pieces must therefore ask for whole elements each time.
  if (type == 2 || type == 3) {
    for (DWORD i = 0; i + 2 <= n; i += 2) std::swap(p[i], p[i + 1]);
  } else if (type == 4 || type == 5 || type == 20) {
    for (DWORD i = 0; i + 4 <= n; i += 4) {
      std::swap(p[i], p[i + 3]);
      std::swap(p[i + 1], p[i + 2]);
    }
  } else if (type == 10) {
    for (DWORD i = 0; i + 10 <= n; i += 10)
      for (int j = 0; j < 5; ++j) std::swap(p[i + j], p[i + 9 - j]);
  }
}

bool IsWordType(BYTE type) { return type == 2 || type == 3 || type == 4 || type == 5 || type == 20; }

}  // namespace

Tag BuildTag(WORD id, BYTE type, BYTE flags, DWORD length) { return Tag{id, type, flags, length}; }

WORD FlushTag(Stream* s) {
  if (!(s->tagPending & 1)) return 0;
  BYTE raw[8];
  Pack(s->tag, raw, nullptr);
  // The bit is cleared before the write, so a tag goes out at most once even if the write fails.
  s->tagPending &= BYTE(~1);
  return WriteBytes(s, raw, 8);
}

// The tag is held back because its final form depends on the data: WriteData may still turn the
// length field into the data itself. The next tag, an object call or Close pushes out a tag that
// got none.
WORD WriteTag(Stream* s, const Tag& tag) {
  if (!s) return BadParameters("_KWBWriteTag");
  if (WORD e = FlushTag(s)) return e;
  s->tag = tag;
  s->pending = tag.length;
  s->tagPending |= 1;
  return 0;
}

// A count of 0 means all that is still owed to the tag. Longer data may come in several calls, as
// the cells of a column do, as long as they do not exceed the announced length.
WORD WriteData(Stream* s, const void* data, DWORD count) {
  if (!s || !data) return BadParameters("KWBWriteData");
  if (!count) count = s->pending;
  if (!count) return KWBERR_NOMOREDATA;
  if (count > s->pending) return KWBERR_BADSIZE;
  if ((s->tagPending & 1) && s->tag.length <= 4) {
    // Small data rides in the tag's length field.
    BYTE field[4] = {};
    std::memcpy(field, data, count);
    // The low two bits hold the byte count, with 4 stored as 0: two bytes give 2, four bytes give
    // 0, which ReadTag turns back into 4. The count is that of this call, so small data has to
    // arrive in one piece.
    s->tag.flags = BYTE((s->tag.flags & 0xFC) | kFlagImmediate | (count & 3));
    BYTE raw[8];
    Pack(s->tag, raw, field);
    s->tagPending &= BYTE(~1);
    s->pending -= count;
    return WriteBytes(s, raw, 8);
  }
  if (WORD e = FlushTag(s)) return e;
  s->pending -= count;
  return WriteBytes(s, data, count);
}

WORD PutTag(Stream* s, WORD id, BYTE type, BYTE flags, const void* data, DWORD length) {
  if (WORD e = WriteTag(s, BuildTag(id, type, flags, length))) return e;
  // Empty data must not go to WriteData, which would take the 0 as a request for all pending bytes
  // and answer KWBERR_NOMOREDATA.
  return length ? WriteData(s, data, length) : FlushTag(s);
}

WORD ReadTag(Stream* s, Tag* tag) {
  // The data of the previous tag has to be read or skipped first, or its bytes would be taken for
  // a tag.
  if (s->pending) return KWBERR_WRONGSTATE;
  BYTE raw[8];
  if (Tell(s) + 8 > Size(s)) return KWBERR_EOF;
  if (WORD e = ReadBytes(s, raw, 8)) return e;
  Tag t;
  t.id = WORD(raw[0] | raw[1] << 8);
  t.type = raw[2];
  t.flags = raw[3];
  std::memcpy(s->immediate, raw + 4, 4);
  t.length = DWORD(raw[4]) | DWORD(raw[5]) << 8 | DWORD(raw[6]) << 16 | DWORD(raw[7]) << 24;
  if (s->swap) {
    t.id = Swap16(t.id);
    // Immediate bytes and texts keep the file's order; numbers are swapped.
    if (!(t.flags & kFlagImmediate) || IsWordType(t.type)) t.length = Swap32(t.length);
    // Numeric data in the tag is reversed here as one 32-bit value, so 00 00 00 05 becomes 05 00
    // 00 00. ReadData then copies it without swapping again.
    if ((t.flags & kFlagImmediate) && IsWordType(t.type))
      for (int i = 0; i < 4; ++i) s->immediate[i] = BYTE(t.length >> (8 * i));
  }
  if (t.flags & kFlagImmediate) {
    s->pending = (t.flags & 3) ? (t.flags & 3) : 4;
  } else {
    s->pending = t.length;
  }
  s->tag = t;
  *tag = t;
  return 0;
}

bool DataPending(const Stream* s) { return s->pending != 0; }

WORD ReadData(Stream* s, void* buffer, DWORD count) {
  if (!s || !buffer) return BadParameters("KWBReadData");
  if (!s->pending) return KWBERR_NOMOREDATA;
  if (!count) count = s->pending;
  if (count > s->pending) return KWBERR_NODATA;
  BYTE* out = static_cast<BYTE*>(buffer);
  if (s->tag.flags & kFlagImmediate) {
    const DWORD have = (s->tag.flags & 3) ? (s->tag.flags & 3) : 4;
    // Continues where the last call stopped: with four bytes in the tag and two still pending, the
    // copy starts at byte 2.
    std::memcpy(out, s->immediate + (have - s->pending), count);
    s->pending -= count;
    return 0;
  }
  if (WORD e = ReadBytes(s, out, count)) return e;
  s->pending -= count;
  if (s->swap) SwapData(s->tag.type, out, count);
  return 0;
}

WORD SkipData(Stream* s) {
  if (!s->pending) return KWBERR_NOMOREDATA;
  // Data held in the tag has already been passed by the 8 bytes of ReadTag, so the position must
  // not move.
  if (s->tag.flags & kFlagImmediate) {
    s->pending = 0;
    return 0;
  }
  const DWORD to = Tell(s) + s->pending;
  s->pending = 0;
  return Seek(s, to);
}

WORD OpenObject(Stream* s, Object* o, LPCSTR name, WORD id, WORD number) {
  if (!s || !o) return BadParameters("KWBOpenObject");
  if (s->openMode != kModeWrite) return KWBERR_WRONGSTATE;
  if (WORD e = FlushTag(s)) return e;
  *o = Object{};
  if (name) lstrcpyn(o->name, name, sizeof o->name);
  o->id = id;
  o->number = number;
  o->mode = kModeWrite;
  // The position of the object's own tag, where CloseObject comes back to. The four zeros ride
  // inside that tag, so it takes exactly the 8 bytes the patched one will need.
  o->pos = Tell(s);
  static const BYTE kZero[4] = {};
  if (WORD e = PutTag(s, id, 5, kFlagMarked, kZero, 4)) return e;
  if (!name) return PutTag(s, kNumberNameId, 2, kFlagMarked, &number, 2);
  return PutTag(s, kNameId, 0, 0, o->name, DWORD(lstrlen(o->name)) + 1);
}

WORD EnterObject(Stream* s, const char* name, WORD id, DWORD pos, DWORD length) {
  // A slot is free when the first byte of its name is zero. The name is cut to 15 bytes, which
  // keeps a zero at its end.
  WORD slot = 0;
  while (slot < kDirectoryEntries && s->directory[slot * kEntrySize]) ++slot;
  if (slot == kDirectoryEntries) return KWBERR_DIRFULL;
  BYTE* e = s->directory + slot * kEntrySize;
  std::memset(e, 0, kEntrySize);
  std::memcpy(e, name, strnlen(name, 15));
  e[16] = BYTE(id);
  e[17] = BYTE(id >> 8);
  for (int i = 0; i < 4; ++i) {
    e[18 + i] = BYTE(pos >> (8 * i));
    e[22 + i] = BYTE(length >> (8 * i));
  }
  // The whole directory is rewritten in place, 8 bytes past dirPos to step over its tag, and the
  // position then returns to the end of the object.
  const DWORD back = Tell(s);
  if (WORD err = Seek(s, s->dirPos + 8)) return err;
  if (WORD err = WriteBytes(s, s->directory, kDirectorySize)) return err;
  return Seek(s, back);
}

WORD CloseObject(Stream* s, Object* o) {
  if (!s || !o || o->mode != kModeWrite) return BadParameters("KWBCloseObject");
  if (WORD e = FlushTag(s)) return e;
  const DWORD end = Tell(s);
  if (WORD e = Seek(s, o->pos)) return e;
  BYTE raw[8];
  if (WORD e = ReadBytes(s, raw, 8)) return e;
  // Makes sure the bytes about to be overwritten are this object's tag.
  if (WORD(raw[0] | raw[1] << 8) != o->id) return KWBERR_BADTYPE;
  // The length leaves out the object's own tag: opened at 100 and closed at 150, it is 42. The new
  // tag has no flags, so readers take the field as a length and no longer as data.
  o->length = end - o->pos - 8;
  Tag t = BuildTag(o->id, 5, 0, o->length);
  Pack(t, raw, nullptr);
  if (WORD e = Seek(s, o->pos)) return e;
  if (WORD e = WriteBytes(s, raw, 8)) return e;
  if (WORD e = Seek(s, end)) return e;
  // An id with the top bit set is also entered in the directory.
  if (o->id & 0x8000) return EnterObject(s, o->name, o->id, o->pos, o->length);
  return 0;
}

// An index out of range gives an empty entry, which callers can tell by its empty name.
DirectoryEntry Entry(const Stream* s, WORD index) {
  DirectoryEntry d{};
  if (index >= s->dirCount || index >= kDirectoryEntries) return d;
  const BYTE* e = s->directory + index * kEntrySize;
  std::memcpy(d.name, e, 16);
  d.name[15] = '\0';
  d.id = WORD(e[16] | e[17] << 8);
  d.offset = DWORD(e[18]) | DWORD(e[19]) << 8 | DWORD(e[20]) << 16 | DWORD(e[21]) << 24;
  d.length = DWORD(e[22]) | DWORD(e[23]) << 8 | DWORD(e[24]) << 16 | DWORD(e[25]) << 24;
  return d;
}

bool DirectoryHolds(const Stream* s, const char* name) {
  for (WORD i = 0; i < s->dirCount && i < kDirectoryEntries; ++i) {
    DirectoryEntry d = Entry(s, i);
    // Slots are filled from the front, so the first empty name ends the search.
    if (!d.name[0]) break;
    if (std::strncmp(d.name, name, 16) == 0) return true;
  }
  return false;
}

WORD HeaderTag(Stream* s, const Tag& tag) {
  if (!(s->header & kHeaderMagic)) {
    Tag t = tag;
    if (t.id == kSwappedMagicId && !s->swap) {
      // A byte-swapped file: everything from here is read the other way.
      s->swap = 1;
      t.type = tag.type;
      if (!(t.flags & kFlagImmediate)) {
        // ReadTag decoded this tag before swap was set, so its length is turned round here by
        // hand, in the stream's copy too.
        t.length = tag.length << 24 | (tag.length & 0xFF00) << 8 | (tag.length >> 8 & 0xFF00) |
                   tag.length >> 24;
        s->pending = t.length;
        s->tag.length = t.length;
      }
    } else if (t.id != kMagicId) {
      return KWBERR_READ;
    }
    // The upper limit keeps the data within text, and the lower one gives the comparison its three
    // bytes.
    if (t.type != 0 || s->pending > 80 || s->pending < 3) return KWBERR_READ;
    char text[80];
    if (ReadData(s, text, s->pending)) return KWBERR_READ;
    if (std::memcmp(text, "KWB", 3) != 0) return KWBERR_READ;
    s->header |= kHeaderMagic;
    return 0;
  }
  switch (tag.id) {
    case kVersionId1:
      s->header |= kHeaderVersion1;
      return 0;
    case kVersionId2:
      s->header |= kHeaderVersion2;
      return 0;
    case kDirectoryId: {
      // A directory larger than the writer's, or not of whole entries, is
      // no directory of ours.
      if ((tag.flags & kFlagImmediate) || tag.length > kDirectorySize || tag.length % kEntrySize)
        return KWBERR_READ;
      std::memset(s->directory, 0, sizeof s->directory);
      // In a reader dirPos is the first entry; in a writer it is the directory's tag, 8 bytes
      // earlier.
      s->dirPos = Tell(s);
      if (tag.length && ReadData(s, s->directory, tag.length)) return KWBERR_READ;
      s->dirCount = WORD(tag.length / kEntrySize);
      s->header |= kHeaderDirectory;
      return 0;
    }
    default:
      return 0;
  }
}

// At position 0 the range is the whole stream; anywhere else it is the data of the tag just read,
// so a callback can call this again for a nested object. The callback answers 0 to go on,
// KWB_RESCAN to start the range over and KWB_FOUND to finish it early; any other value stops the
// walk and is returned.
WORD EnumTags(Stream* s, EnumProc proc, void* context) {
  if (!s || !proc) return BadParameters("KWBEnumTags");
  const DWORD start = Tell(s);
  DWORD end = Size(s);
  if (start != 0) {
    // The range is the data of the object tag just read.
    const DWORD length = s->pending;
    // The object's data now counts as the range. Left pending, it would make ReadTag refuse the
    // first inner tag.
    s->pending = 0;
    if (length > end - start) return KWBERR_BADDATA;
    end = start + length;
  }
  while (Tell(s) < end) {
    if (end - Tell(s) < 8) return KWBERR_BADDATA;
    Tag tag;
    if (WORD e = ReadTag(s, &tag)) return e;
    // A tag's data must lie inside what encloses it.
    bool cut = false;
    if (!(tag.flags & kFlagImmediate) && tag.length > end - Tell(s)) {
      // A page cut by the end of the file is read as far as it goes, and
      // the read says that it ended there.
      cut = start == 0 && tag.id == kPageId && s->header == kHeaderComplete && s->request &&
            (s->request->flags & KWBF_READPAGE);
      if (!cut) {
        s->pending = 0;
        // Before the header is complete, an overrun at the top level is reported as a read error,
        // later as bad data.
        return s->header == kHeaderComplete || start != 0 ? KWBERR_BADDATA : KWBERR_READ;
      }
      s->pending = end - Tell(s);
      s->pageCut = 1;
    }
    WORD r = proc(s, tag, context);
    if (cut) return r && r != KWB_FOUND ? r : WORD(KWBERR_EOF);
    if (DataPending(s)) {
      if (WORD e = SkipData(s)) return e;
    }
    if (r == 0) continue;
    if (r == KWB_RESCAN) {
      if (WORD e = Seek(s, start)) return e;
      continue;
    }
    if (r == KWB_FOUND) {
      // Moves to the end of the range so that an enclosing walk goes on with the tag after this
      // object.
      if (WORD e = Seek(s, end)) return e;
    }
    return r;
  }
  return 0;
}

}  // namespace kwb
