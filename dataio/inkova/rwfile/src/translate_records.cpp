// Macintosh and RW400-RW411 records of a page into the current PC layout.
// Field moves are written as (PC offset, Macintosh offset) pairs; every text
// ends inside its field.
#include <rwtranslate.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A Macintosh record read field by field into a PC one.
class Move {
 public:
  Move(BYTE* pc, size_t pcSize, const BYTE* mac, size_t macSize)
      : pc_(pc), pcSize_(pcSize), mac_(mac), macSize_(macSize) {}

  // Macintosh words are stored high byte first. A read outside the record gives 0, and a write
  // outside the PC block is dropped.
  WORD MacWord(size_t m) const { return m + 2 <= macSize_ ? WORD(mac_[m] << 8 | mac_[m + 1]) : 0; }
  BYTE MacByte(size_t m) const { return m < macSize_ ? mac_[m] : 0; }
  void PutWord(size_t p, WORD v) {
    if (p + 2 > pcSize_) return;
    pc_[p] = BYTE(v);
    pc_[p + 1] = BYTE(v >> 8);
  }
  void Byte(size_t p, size_t m) {
    if (p < pcSize_) pc_[p] = MacByte(m);
  }
  void SetByte(size_t p, BYTE v) {
    if (p < pcSize_) pc_[p] = v;
  }
  void Word(size_t p, size_t m) { PutWord(p, MacWord(m)); }
  // The two words change places as well as their bytes: 12 34 56 78 becomes 78 56 34 12.
  void Long(size_t p, size_t m) {
    Word(p, m + 2);
    Word(p + 2, m);
  }
  void Colour(size_t p, size_t m) { PutWord(p, MacColourToIndex(MacWord(m))); }
  void ColourByte(size_t p, size_t m) { SetByte(p, BYTE(MacColourToIndex(MacByte(m)))); }
  void Length(size_t p, size_t m) { PutWord(p, MacLength(MacWord(m))); }
  // Ten bytes become eight, so fields after a real move closer together. The copy goes by bytes
  // because PC offsets may be odd, and a coded value must keep its bit pattern.
  void Real(size_t p, size_t m) {
    if (m + 10 > macSize_ || p + 8 > pcSize_) return;
    const double d = MacRealToDouble(std::span<const BYTE, 10>(mac_ + m, 10));
    std::memcpy(pc_ + p, &d, 8);
  }
  // n bytes of a text field as they are, then a terminator at `end`.
  void Text(size_t p, size_t m, size_t n, size_t end) {
    // The copy stops before `end`, so the terminator overwrites no more than that one place, even
    // when n is larger than the room.
    for (size_t i = 0; i < n && p + i < end && p + i < pcSize_; ++i) pc_[p + i] = MacByte(m + i);
    SetByte(end, 0);
  }
  // The same move between blocks at other offsets.
  Move At(size_t p, size_t m) const {
    // Offsets past the end are held at it, giving an empty block that reads as 0 and ignores
    // writes.
    return Move(pc_ + std::min(p, pcSize_), pcSize_ - std::min(p, pcSize_),
                mac_ + std::min(m, macSize_), macSize_ - std::min(m, macSize_));
  }
  // Reads back what was already moved, so a block's kind word must be moved before it is tested.
  WORD PcWord(size_t p) const { return p + 2 <= pcSize_ ? WORD(pc_[p] | pc_[p + 1] << 8) : 0; }

 private:
  BYTE* pc_;
  size_t pcSize_;
  const BYTE* mac_;
  size_t macSize_;
};

// The Macintosh setting blocks of a plot, into the old PC layout.
void MacColourSpec(Move m) {
  // The Macintosh blocks keep words at even offsets and the PC ones are packed, so the offset
  // pairs drift apart by a byte at each dropped pad.
  m.Word(0, 0);
  for (size_t i = 2; i <= 16; ++i) m.Byte(i, i);
  // Kind 3 holds a title, whose bytes must stay as copied. For other kinds bytes 2 and 3 are
  // colour indexes and go through the colour tables.
  if (m.PcWord(0) == 3) {
    m.SetByte(16, 0);
  } else {
    m.ColourByte(2, 2);
    m.ColourByte(3, 3);
  }
}

void MacLineSpec(Move m) {
  m.Word(0, 0);
  for (size_t i = 2; i < 16; ++i) m.Byte(i, i);
  m.SetByte(16, 0);
  m.Word(17, 18);
}

void MacFillSpec(Move m) {
  m.Byte(0, 0);
  m.Word(1, 2);
  // One Macintosh pattern word becomes two PC words, density at 3 and pattern at 5.
  const RWFill f = MacPatternToFill(m.MacWord(6));
  m.PutWord(3, f.density);
  m.PutWord(5, f.pattern);
  m.Text(7, 8, 14, 21);
}

void MacBarWidthSpec(Move m) {
  m.Byte(0, 0);
  m.Word(1, 2);
  // Kind 2 names a column by its title of up to 14 characters; other kinds keep one word in the
  // same place.
  if (m.PcWord(1) == 2)
    m.Text(3, 4, 14, 17);
  else
    m.Word(3, 4);
  m.Word(18, 20);
}

void MacSymbolSpec(Move m) {
  for (size_t i = 0; i < 3; ++i) m.Byte(i, i);
  m.Word(3, 4);
  m.Text(5, 6, 14, 19);
  // The size is scaled to file units: 10 becomes 350.
  m.Length(20, 22);
  m.Word(22, 24);
}

void MacErrorSpec(Move m) {
  m.Word(0, 0);
  m.Text(2, 2, 14, 16);
  m.Byte(17, 18);
  m.Byte(18, 19);
  m.Byte(19, 20);
  m.Text(20, 21, 14, 34);
  m.Word(35, 36);
  m.Byte(37, 38);
  m.Word(38, 40);
}

void MacErrorPartBlock(Move m) {
  m.Byte(0, 0);
  m.Byte(1, 1);
  m.Text(2, 2, 14, 16);
  m.Byte(17, 17);
  m.Byte(18, 18);
  m.Word(19, 20);
  MacColourSpec(m.At(21, 22));
  MacLineSpec(m.At(38, 40));
  m.Word(57, 60);
  MacColourSpec(m.At(59, 62));
  MacLineSpec(m.At(76, 80));
}

// A line takes 30 bytes on the Macintosh and 26 on the PC, which gives the steps in
// TranslateMacPlot's table: 396 to 426 against 375 to 401.
void MacFunctionLine(Move m) {
  m.Byte(0, 0);
  m.Word(1, 2);
  m.Real(3, 4);
  m.Word(11, 14);
  m.Colour(13, 16);
  m.Text(15, 18, 8, 23);
  m.Word(24, 28);
}

void MacMeanLine(Move m) {
  m.Byte(0, 0);
  m.Word(1, 2);
  m.Colour(3, 4);
  m.Text(5, 6, 8, 13);
  m.Word(14, 16);
}

// Words at 2, 4 and 6, then titles and step words or forty words.
void MacColumnBlock(Move m) {
  // The raw copy comes first and the words are then swapped over it, so titles pass through
  // unchanged.
  for (size_t i = 0; i < 88; ++i) m.Byte(i, i);
  for (size_t w : {2, 4, 6}) m.Word(w, w);
  if (m.MacByte(0)) {
    m.Word(38, 38);
    m.Word(70, 70);
  } else {
    // Without titles the block is forty words, from 8 to 86.
    for (size_t w = 8; w < 88; w += 2) m.Word(w, w);
  }
}

}  // namespace

void TranslateMacGraph(std::span<BYTE, kRWGraphSize> pc, std::span<const BYTE, kRWGraphSize> mac) {
  // Giving the PC size as 44 makes Move drop writes beyond the part this function fills.
  Move m(pc.data(), 44, mac.data(), mac.size());
  // The target is cleared before the source is read, so the two spans must not share storage. The
  // drawing, axis and plot translations build in a buffer of their own and copy at the end.
  std::memset(pc.data(), 0, 44);
  m.Text(0, 0, 24, 24);
  for (size_t w = 26; w <= 42; w += 2) m.Word(w, w);
}

void TranslateMacDrawing(std::span<BYTE, kRWDrawingSize> pc,
                         std::span<const BYTE, kRWDrawingSize> mac, int version) {
  std::vector<BYTE> out(kRWDrawingSize, 0);
  Move m(out.data(), out.size(), mac.data(), mac.size());
  for (size_t w = 0; w <= 6; w += 2) m.Word(w, w);
  // Kinds other than 0 to 3 and 5 keep just the four words moved so far; the rest stays 0.
  const WORD kind = m.PcWord(0);
  if (kind == 0) {
    m.Byte(8, 8);
    m.ColourByte(9, 9);
    m.Word(10, 10);
    // Three layouts of the text's attributes by version.
    const bool early = version < kRW411;
    // Before RW411 the font and style are a byte each at 12 and 13. From RW411 on the font is a
    // word at 12 and the style a byte at 14, which pushes the size, rotation and text further
    // along.
    const WORD font = early ? m.MacByte(12) : m.MacWord(12);
    const WORD style = early ? m.MacByte(13) : m.MacByte(14);
    const size_t size = early ? 14 : 16, rotation = early ? 16 : 18, bytes = early ? 18 : 20;
    const size_t text = version < kRW411 ? 21 : version == kRW411 ? 23 : 24;
    m.PutWord(12, MacFontToPc(font, style));
    m.Length(14, size);
    m.Word(16, rotation);
    for (size_t i = 0; i < 3; ++i) m.Byte(18 + i, bytes + i);
    // At most 255 characters fit, in bytes 21 to 275, with the terminator at 276.
    m.Text(21, text, kRWDrawingSize - text, 276);
    // Runs after the text is in place, on its 256-byte field. The starting font, style, colour and
    // size are passed untranslated, because the sequences inside the text are still Macintosh
    // ones.
    TranslateTextCodes(std::span<char>(reinterpret_cast<char*>(out.data()) + 21, 256),
                       RWTextStart{font, style, m.MacByte(9), m.MacWord(size)});
  } else if (kind >= 1 && kind <= 3) {
    m.Word(8, 8);
    m.Word(10, 10);
    m.Byte(12, 12);
    m.ColourByte(13, 13);
    m.Word(14, 14);
    if (kind == 1) {
      m.Word(16, 16);
      m.Byte(18, 18);
      m.Word(20, 20);
      m.Byte(22, 22);
      m.Real(24, 24);
      // The real at 24 lost two bytes, so the word after it comes from 34.
      m.Word(32, 34);
    } else {
      // Kinds 2 and 3 carry a fill where kind 1 has its own fields: the pattern word at 18 gives
      // both PC words.
      const RWFill f = MacPatternToFill(m.MacWord(18));
      m.PutWord(16, f.density);
      m.PutWord(18, f.pattern);
    }
  } else if (kind == 5) {
    for (size_t i = 4; i <= 6; ++i) m.SetByte(i, 1);
    m.PutWord(8, 5);
  }
  std::memcpy(pc.data(), out.data(), out.size());
}

void TranslateMacAxis(std::span<BYTE, kRWAxisSize> pc, std::span<const BYTE, kRWAxisSize> mac) {
  std::vector<BYTE> out(kRWAxisSize, 0);
  // Writes stop at 300 while the buffer is the full slot, so the bytes from 300 on come out as 0.
  Move m(out.data(), 300, mac.data(), mac.size());
  m.Text(0, 0, 24, 24);
  m.Byte(25, 25);
  m.Byte(26, 26);
  for (size_t w = 28; w <= 36; w += 2) m.Word(w, w);
  m.Word(40, 40);
  m.Word(42, 42);
  // Each font takes a word and a style byte with a pad on the Macintosh but one word here, so
  // after two fonts the PC offsets run 4 behind.
  m.PutWord(44, MacFontToPc(m.MacWord(44), m.MacByte(46)));
  m.PutWord(46, MacFontToPc(m.MacWord(48), m.MacByte(50)));
  for (size_t i = 0; i < 7; ++i) m.Word(48 + 2 * i, 52 + 2 * i);
  for (size_t i = 0; i < 5; ++i) m.Colour(62 + 2 * i, 66 + 2 * i);
  m.Length(72, 76);
  m.Length(74, 78);
  for (size_t i = 0; i < 6; ++i) m.Word(76 + 2 * i, 80 + 2 * i);
  // The PC steps by 8 and the Macintosh by 10: four reals widen the gap from 4 to 12, hence 120
  // against 132 for the next field.
  for (size_t i = 0; i < 4; ++i) m.Real(88 + 8 * i, 92 + 10 * i);
  m.Text(120, 132, 14, 134);
  m.Byte(136, 148);
  for (size_t i = 0; i < 4; ++i) m.Real(138 + 8 * i, 150 + 10 * i);
  m.Word(170, 190);
  m.Word(172, 192);
  // Two blocks of one shape, 22 bytes apart on the PC and 32 on the Macintosh.
  for (auto [p, q] : {std::pair<size_t, size_t>{188, 208}, {210, 240}}) {
    Move t = m.At(p, q);
    t.Word(0, 0);
    t.Word(2, 2);
    t.Real(4, 4);
    t.Word(12, 14);
    t.Word(14, 16);
    for (size_t i = 0; i < 5; ++i) t.Byte(16 + i, 18 + i);
  }
  m.Byte(232, 272);
  m.Word(234, 274);
  m.Word(236, 276);
  m.Colour(238, 278);
  m.Byte(240, 280);
  m.Byte(241, 281);
  for (size_t i = 0; i < 3; ++i) m.Long(242 + 4 * i, 282 + 4 * i);
  m.Word(254, 294);
  m.Text(256, 296, 5, 261);
  m.Text(262, 302, 5, 267);
  m.Real(268, 308);
  m.Word(276, 318);
  m.Word(278, 320);
  m.Real(280, 322);
  m.Real(288, 332);
  m.Long(296, 342);
  std::memcpy(pc.data(), out.data(), out.size());
}

namespace {

// Little-endian fields of records translated in place.
WORD Get(const BYTE* p, size_t at) { return WORD(p[at] | p[at + 1] << 8); }
void Set(BYTE* p, size_t at, WORD v) {
  p[at] = BYTE(v);
  p[at + 1] = BYTE(v >> 8);
}

// Copies a rebuilt block: only the fields its kind uses; the rest stays 0.
class Rebuild {
 public:
  // Unlike Move, nothing here checks bounds: the offsets must lie inside the 536-byte buffers.
  // `to` and `from` must be different buffers.
  Rebuild(BYTE* to, const BYTE* from) : to_(to), from_(from) {}
  Rebuild At(size_t t, size_t f) const { return Rebuild(to_ + t, from_ + f); }
  void Bytes(size_t t, size_t f, size_t n) { std::memcpy(to_ + t, from_ + f, n); }
  void Title(size_t at, size_t end) {
    Bytes(at, at, end - at);
    to_[end] = 0;
  }
  WORD From(size_t f) const { return Get(from_, f); }
  void Word(size_t t, WORD v) { Set(to_, t, v); }

  // colour (17), line-style (19) and fill settings share the rule: a
  // kind of 1 or 2 keeps three bytes, any other the title.
  void ColourSpec() {
    Bytes(0, 0, 2);
    const WORD kind = From(0);
    // Kind 0 also takes the title branch, so up to 14 bytes are kept for it.
    if (kind == 1 || kind == 2) Bytes(2, 2, 3);
    else Title(2, 16);
  }
  void LineSpec() {
    ColourSpec();
    Bytes(17, 17, 2);
  }
  void FillSpec() {
    Bytes(0, 0, 7);
    const WORD kind = From(1);
    if (kind == 1 || kind == 2) Bytes(7, 7, 3);
    else Title(7, 21);
    // The current fill block is 24 bytes against 22 in the old layout; the added word starts as 1,
    // and callers may overwrite it.
    Word(22, 1);
  }
  void BarWidthSpec() {
    Bytes(0, 0, 3);
    const WORD kind = From(1);
    if (kind == 1) Bytes(3, 3, 2);
    else if (kind == 2) Title(3, 17);
    Bytes(18, 18, 2);
  }
  void SymbolSpec() {
    Bytes(0, 0, 5);
    const WORD kind = From(3);
    if (kind == 1 || kind == 2) Bytes(5, 5, 3);
    else if (kind == 3) Title(5, 19);
    Bytes(20, 20, 4);
    // A second added word makes this block 26 bytes instead of 24, so what follows it shifts by
    // two more.
    Word(24, 1);
  }
  void ErrorSpec() {
    Bytes(0, 0, 2);
    const WORD kind = From(0);
    if (kind == 0 || kind == 1) Bytes(2, 2, 2);
    else if (kind == 2) Title(2, 16);
    Bytes(17, 17, 3);
    Title(20, 34);
    Bytes(35, 35, 5);
  }
  void ErrorPartBlock() {
    Bytes(0, 0, 2);
    Title(2, 16);
    Bytes(17, 17, 4);
    At(21, 21).ColourSpec();
    At(38, 38).LineSpec();
    Bytes(57, 57, 2);
    At(59, 59).ColourSpec();
    At(76, 76).LineSpec();
  }
  void ColumnBlock() {
    Bytes(0, 0, 8);
    // A set first byte means four 14-character titles and the words at 38 and 70; otherwise the
    // forty words are kept whole.
    if (from_[0]) {
      for (size_t t : {8, 23, 40, 55}) Title(t, t + 14);
      Bytes(38, 38, 2);
      Bytes(70, 70, 2);
    } else {
      Bytes(8, 8, 80);
    }
  }

 private:
  BYTE* to_;
  const BYTE* from_;
};

// The old plot layout into the current one, in place.
void RebuildPlot(std::span<BYTE, kRWPlotSize> plot, bool symbolRule) {
  // Most later fields move up by two or more bytes and would overlap in place, so the rebuild
  // reads from a copy.
  std::vector<BYTE> old(plot.begin(), plot.end());
  std::vector<BYTE> now(kRWPlotSize, 0);
  Rebuild r(now.data(), old.data());
  r.Bytes(0, 0, 150);
  // The colour and column blocks were copied whole with the first 150 bytes; they are cleared and
  // rebuilt so that bytes their kind does not use become 0.
  std::memset(now.data() + 38, 0, 17);
  r.At(38, 38).ColourSpec();
  std::memset(now.data() + 55, 0, 88);
  r.At(55, 55).ColumnBlock();
  // The old layout's last word has no place of its own in the current one; it goes into a block of
  // the plot's type.
  const WORD trailing = Get(old.data(), 495);
  Rebuild k = r.At(150, 150);
  switch (Get(old.data(), 25)) {
    case 0:
    case 1:
      k.At(0, 0).BarWidthSpec();
      k.At(20, 20).FillSpec();
      k.Bytes(44, 42, 1);
      k.At(45, 43).ErrorSpec();
      // 192 is the word FillSpec just set to 1 (150 + 20 + 22), so this must come after it. Type 2
      // has its fill two bytes later, hence 194.
      Set(now.data(), 192, trailing);
      break;
    case 2:
      k.Bytes(0, 0, 2);
      k.At(2, 2).BarWidthSpec();
      k.At(22, 22).FillSpec();
      k.At(46, 44).ColourSpec();
      k.Bytes(63, 61, 2);
      k.At(65, 63).SymbolSpec();
      // The fill and the symbol block have each grown by two bytes, so this byte moves from 87 to
      // 91.
      k.Bytes(91, 87, 1);
      Set(now.data(), 194, trailing);
      break;
    case 6: {
      k.Bytes(0, 0, 6);
      k.At(6, 6).LineSpec();
      k.At(25, 25).SymbolSpec();
      k.At(51, 49).ErrorSpec();
      k.At(91, 89).ErrorSpec();
      // The word lands in the line block (150 + 6 + 17 = 173) and in the symbol block's added word
      // (150 + 25 + 24 = 199), over what the two calls above wrote there.
      Set(now.data(), 173, trailing);
      Set(now.data(), 199, trailing);
      // With the byte at 150 set, symbol kind 3 survives only if neither error block has byte 18
      // equal to 1 and byte 17 equal to 0. In other cases the kind becomes 1, so a kind of 2 turns
      // into 1.
      if (symbolRule && now[150]) {
        const BYTE* e1 = now.data() + 150 + 51;
        const BYTE* e2 = now.data() + 150 + 91;
        const bool errorBar = (e1[18] == 1 && e1[17] == 0) || (e2[18] == 1 && e2[17] == 0);
        if (Get(now.data(), 150 + 25 + 3) != 3 || errorBar) Set(now.data(), 150 + 25 + 3, 1);
      }
      break;
    }
    default:
      break;
  }
  // From here on the old layout sits two bytes lower for each plot type, whatever the type's own
  // block did.
  r.At(281, 279).ErrorPartBlock();
  r.Bytes(376, 374, 1);
  const size_t lines[][2] = {{377, 375}, {403, 401}, {445, 443}, {471, 469}};
  for (const auto& l : lines) r.Bytes(l[0], l[1], 26);
  r.Bytes(429, 427, 16);
  std::copy(now.begin(), now.end(), plot.begin());
}

void RebuildPiePlot(std::span<BYTE, kRWPlotSize> plot) {
  std::vector<BYTE> old(plot.begin(), plot.end());
  std::vector<BYTE> now(kRWPlotSize, 0);
  Rebuild r(now.data(), old.data());
  r.Bytes(0, 0, 24);
  r.Bytes(25, 26, 2);
  r.Bytes(27, 28, 2);
  // The word at 46 moves ahead of the title, which then follows at 31 with its terminator at 45.
  r.Bytes(29, 46, 2);
  r.Bytes(31, 30, 14);
  now[45] = 0;
  r.At(46, 48).ColourSpec();
  r.At(63, 65).FillSpec();
  // 85 is the added word of the fill block (63 + 22), so this replaces the 1 that FillSpec wrote
  // and has to follow it.
  Set(now.data(), 85, Get(old.data(), 116));
  r.Bytes(87, 88, 1);
  if (old[88] == 1) {
    r.Bytes(89, 90, 2);
  } else if (old[88] == 2) {
    r.Bytes(89, 90, 14);
    now[103] = 0;
  }
  r.Bytes(104, 106, 1);
  for (size_t i = 0; i < 4; ++i) r.Bytes(105 + 2 * i, 108 + 2 * i, 2);
  std::copy(now.begin(), now.end(), plot.begin());
}

bool Old(int version) { return version >= kRW400 && version <= kRW411; }

}  // namespace

void TranslateMacPlot(std::span<BYTE, kRWPlotSize> pc, std::span<const BYTE, kRWPlotSize> mac,
                      int version) {
  std::vector<BYTE> out(kRWPlotSize, 0);
  // 497 is the end of the old layout, whose last word sits at 495.
  Move m(out.data(), 497, mac.data(), mac.size());
  m.Text(0, 0, 24, 24);
  for (size_t i = 0; i < 5; ++i) m.Word(25 + 2 * i, 26 + 2 * i);
  for (size_t i = 0; i < 3; ++i) m.Byte(35 + i, 36 + i);
  MacColourSpec(m.At(38, 40));
  MacColumnBlock(m.At(55, 58));
  m.Byte(143, 146);
  for (size_t i = 0; i < 3; ++i) m.Word(144 + 2 * i, 148 + 2 * i);
  Move k = m.At(150, 154);
  // The type is read from the PC side, where the loop over the five words has just put it.
  switch (m.PcWord(25)) {
    case 0:
    case 1:
      MacBarWidthSpec(k.At(0, 0));
      MacFillSpec(k.At(20, 22));
      k.Byte(42, 46);
      MacErrorSpec(k.At(43, 48));
      break;
    case 2:
      k.Byte(0, 0);
      k.Byte(1, 1);
      MacBarWidthSpec(k.At(2, 2));
      MacFillSpec(k.At(22, 24));
      MacColourSpec(k.At(44, 48));
      k.Word(61, 66);
      MacSymbolSpec(k.At(63, 68));
      k.Byte(87, 98);
      break;
    case 6:
      for (size_t i = 0; i < 6; ++i) k.Byte(i, i);
      MacLineSpec(k.At(6, 6));
      MacSymbolSpec(k.At(25, 26));
      MacErrorSpec(k.At(49, 56));
      MacErrorSpec(k.At(89, 98));
      break;
    default:
      break;
  }
  MacErrorPartBlock(m.At(279, 294));
  m.Byte(374, 394);
  const size_t lines[][2] = {{375, 396}, {401, 426}, {443, 474}, {469, 504}};
  for (const auto& l : lines) MacFunctionLine(m.At(l[0], l[1]));
  MacMeanLine(m.At(427, 456));
  m.Word(495, 534);
  std::memcpy(pc.data(), out.data(), out.size());
  // Later versions read their plots in the current layout.
  if (version > kRW411) RebuildPlot(pc, false);
}

void TranslateOldPage(int version, std::span<BYTE, kRWPageSize> page) {
  if (version != kRW400 && version != kRW410) return;
  // The words at 0 and 2 are kept; the background colour becomes 0.
  std::fill(page.begin() + 4, page.end(), BYTE(0));
}

void TranslateOldGraph(int version, std::span<BYTE, kRWGraphSize> graph) {
  if (!Old(version)) return;
  // An RW400 title may fill its 24 bytes, so the terminator is set before the first 25 bytes are
  // kept.
  if (version == kRW400) graph[24] = 0;
  std::vector<BYTE> old(graph.begin(), graph.end());
  std::fill(graph.begin(), graph.end(), BYTE(0));
  std::memcpy(graph.data(), old.data(), 25);
  // Byte 25 and those from 44 on are left at 0, including the axis slots at 46 and 48 that
  // PlaceAxis tests.
  std::memcpy(graph.data() + 26, old.data() + 26, 44 - 26);
  if (Get(graph.data(), 40) == 0) {
    // Hidden axis lines and a clear background until the axes are placed.
    for (size_t block : {56, 60, 64, 68}) {
      graph[block] = 1;
      graph[block + 1] = 1;
      Set(graph.data(), block + 2, 1);
    }
    Set(graph.data(), 74, 0);
    graph[76] = 1;
  }
}

void TranslateOldDrawing(int version, std::span<BYTE, kRWDrawingSize> d) {
  if (version != kRW400 || Get(d.data(), 0) != 1) return;
  // These are the fields a kind 1 drawing has beyond the first 16 bytes; for RW400 they are
  // cleared.
  for (size_t w : {16, 20, 32}) Set(d.data(), w, 0);
  d[18] = d[22] = 0;
  std::memset(d.data() + 24, 0, 8);
}

namespace {

// Where the axes of one two-dimensional graph go, across its axes.
struct Placement {
  // Numbers of the first axis in either direction, -1 while there is none. The counter runs over
  // both directions together, from 0.
  int firstX = -1, firstY = -1;
  bool xDone = false, yDone = false;
  int counter = -1;
};
// Kept between calls, so the axes of one graph must be translated in order before another graph's
// axes begin.
Placement g_placement;

// One line part of an axis onto the graph: the flag byte and line block it
// writes. Applies when either side-bit word is 4 or more, the style code is
// set and so is the word at 60.
bool PlacePart(const BYTE* axis, BYTE* graph, size_t side1, size_t side2, size_t style,
               size_t width, size_t colour, size_t flag, size_t block) {
  const bool sides = Get(axis, side1) >= 4 || Get(axis, side2) >= 4;
  if (!sides || axis[style] == 0 || Get(axis, 60) == 0) return false;
  graph[flag] = 1;
  // The axis stores the style plus one, with 0 for no line: code 3 becomes style 2.
  graph[block] = BYTE(axis[style] - 1);
  graph[block + 1] = BYTE(Get(axis, colour));
  Set(graph, block + 2, Get(axis, width));
  return true;
}

void PlaceAxis(const BYTE* axis, BYTE* graph) {
  if (Get(graph, 46) == 0 && Get(graph, 48) == 0) {
    Set(graph, 48, 1);
    g_placement = Placement{};
  }
  Placement& p = g_placement;
  if (p.xDone && p.yDone) return;
  // Counted before the direction is checked, so axes that place nothing still use up a number.
  // With a hidden x axis, a y axis and a visible x axis, the numbers are 0, 1 and 2, and the x
  // slot goes from 0 to 2.
  const int number = ++p.counter;
  const bool x = axis[25] == 0;
  if (x ? p.xDone : p.yDone) return;
  int& first = x ? p.firstX : p.firstY;
  const size_t slot = x ? 46 : 48;
  if (first < 0) {
    first = number;
    Set(graph, slot, WORD(number));
  }
  // Both parts are tried before the result is tested, so one axis can supply both of its lines.
  const bool a = PlacePart(axis, graph, 200, 222, 26, 34, 64, x ? 51 : 52, x ? 56 : 64);
  const bool b = PlacePart(axis, graph, 202, 224, 232, 36, 66, x ? 53 : 54, x ? 60 : 68);
  if (a || b) {
    (x ? p.xDone : p.yDone) = true;
    graph[44] = 1;
    Set(graph, slot, WORD(number));
  }
}

}  // namespace

void TranslateOldAxis(int version, std::span<BYTE, kRWAxisSize> axis,
                      std::span<BYTE, kRWGraphSize> graph) {
  if (!Old(version)) return;
  BYTE* a = axis.data();
  if (version == kRW400) a[24] = 0;
  // Read before the writes below, since 76 is cleared while its old value may still be needed for
  // 78.
  const WORD oldFont = Get(a, 44), old76 = Get(a, 76), old78 = Get(a, 78);
  Set(a, 46, oldFont);
  Set(a, 76, 0);
  // Byte 25 picks the value that survives: with 5 at 76 and 7 at 78, a nonzero byte leaves 5 at 78
  // and a zero byte leaves 7.
  Set(a, 78, a[25] != 0 ? old76 : old78);
  // Must precede PlaceAxis, which reads 202 and 224 for the second line: without side bits at 200
  // and 222 that line is dropped too.
  if (Get(a, 200) == 0 && Get(a, 222) == 0) {
    Set(a, 202, 0);
    Set(a, 224, 0);
  }
  a[300] = a[301] = a[302] = 0;
  if (Get(graph.data(), 40) == 0) PlaceAxis(a, graph.data());
}

void TranslateOldPlot(int version, std::span<BYTE, kRWPlotSize> plot,
                      std::span<const BYTE, kRWGraphSize> graph) {
  if (!Old(version)) return;
  if (version == kRW400) plot[24] = 0;
  // A type of 1 at 40 is a pie graph, whose plot has a layout of its own.
  if (Get(graph.data(), 40) == 1)
    RebuildPiePlot(plot);
  else
    RebuildPlot(plot, true);
}
