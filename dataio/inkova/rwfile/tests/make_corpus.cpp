// Writes the RW fuzz corpus into the folder named on the command line: files
// built from the layout, sound and broken.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "rw_builder.h"

using namespace rwfixture;

namespace {

void Save(const std::string& folder, const char* name, const Bytes& b) {
  // Binary mode keeps newline bytes as they are on platforms that would translate them.
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// On the PC, item 2 of the first column refers to label 101 of record 1, so the labelled record
// has to replace the one there. The Macintosh file has type 4, value 7 in that place, which
// CodedName calls F-SQ.
File WithLabelsAndPage(Order o) {
  File f = WorksheetFile(o, 3, 12);
  Record labelled = SwRecord(1, "Labelled", {{40, "A label"}, {101, "Another label"}});
  f.sw->list[1] = labelled;
  if (o == Order::Pc) f.dw->list[0].items[2] = PcLabel(1, 101);
  else f.dw->list[0].items[2] = MacCoded(4, 7);
  Section pg;
  pg.itemSize = 22;
  Record page;
  page.number = 0;
  // Two items of 22 bytes with different fillings, so they can be told apart.
  page.items = {Bytes(22, 7), Bytes(22, 9)};
  pg.list = {page};
  f.pg = pg;
  return f;
}

}  // namespace

// A record for the translation's fuzz target: class, version index,
// Macintosh flag, then the record's bytes.
void SaveRecord(const std::string& folder, const std::string& name, BYTE kind, BYTE version,
                BYTE mac, Bytes record) {
  Bytes b = {kind, version, mac};
  b.insert(b.end(), record.begin(), record.end());
  Save(folder + "/records", name.c_str(), b);
}

// Offsets are not checked: each must leave room for two bytes inside size. Bytes not named stay 0.
Bytes BigEndianWords(std::initializer_list<std::pair<size_t, WORD>> words, size_t size) {
  Bytes b(size, 0);
  for (auto [at, v] : words) {
    b[at] = BYTE(v >> 8);
    b[at + 1] = BYTE(v);
  }
  return b;
}

void Records(const std::string& folder) {
  std::filesystem::create_directories(folder + "/records");
  // A drawing text with font, size and colour sequences, RW500 and RW410.
  Bytes text = BigEndianWords({{0, 0}, {2, 10}, {12, 2}, {16, 12}}, 280);
  // The literal is split because a hex escape takes in all the hex digits after it: the 0018 would
  // otherwise become part of the character.
  const char seq[] = "Size \x06" "0018\x06" "then \x07" "00FF\x07" "font \x05" "0003\x05" "x";
  // The literal's own terminator is left out; the zeros already in the record end the text.
  std::memcpy(&text[24], seq, sizeof seq - 1);
  SaveRecord(folder, "mac_text_rw500", 1, 5, 1, text);
  SaveRecord(folder, "mac_text_rw410", 1, 2, 1, text);
  for (WORD kind : {0, 1, 2, 6}) {
    Bytes plot = BigEndianWords({{26, kind}}, 536);
    SaveRecord(folder, "mac_plot_kind" + std::to_string(kind), 3, 5, 1, plot);
    // These records carry the kind as a byte at 25, where the Macintosh ones above have a word at
    // 26.
    Bytes old(536, 0);
    old[25] = BYTE(kind);
    old[150] = 1;
    SaveRecord(folder, "old_plot_kind" + std::to_string(kind), 3, 2, 0, old);
  }
  // A pie: the parent graph (after the record) has type 1.
  Bytes pie(536 + 484, 0);
  pie[536 + 40] = 1;
  pie[88] = 2;
  SaveRecord(folder, "old_pie", 3, 2, 0, pie);
  // Again the graph follows the record: 360 bytes of axis, then 484 of graph left at zero.
  Bytes axis(360 + 484, 0);
  axis[26] = 3;
  axis[60] = 1;
  axis[200] = 4;
  SaveRecord(folder, "old_axis", 2, 2, 0, axis);
  SaveRecord(folder, "mac_axis", 2, 5, 1, BigEndianWords({{44, 2}, {66, 255}}, 360));
  SaveRecord(folder, "old_graph", 0, 2, 0, Bytes(484, 0));
  SaveRecord(folder, "old_page", 4, 1, 0, Bytes(22, 9));
  SaveRecord(folder, "text_codes", 5, 0, 0, Bytes{'a', 6, '0', '0', '1', '8', 6, 'b', 0});
}

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  // The folder must exist already: a file stream makes no directories, and Records makes its
  // subfolder last.
  const std::string folder = argv[1];
  const Bytes pc = WithLabelsAndPage(Order::Pc).Build();
  Save(folder, "pc_all_sections.rwg", pc);
  Save(folder, "mac_all_sections.rwg", WithLabelsAndPage(Order::Mac).Build());
  Save(folder, "pc_data_only.rw5", WorksheetFile(Order::Pc, 2, 5).Build());
  Save(folder, "truncated.rwg", Bytes(pc.begin(), pc.begin() + long(pc.size() / 2)));
  File wrapping = WorksheetFile(Order::Pc, 2, 3);
  // 0xFFFFFFF0 is 16 short of 2^32, so adding it to a 32-bit offset moves back by 16 instead of
  // forward.
  wrapping.dw->list[1].length = 0xFFFFFFF0;
  Save(folder, "wrapping_length.rwg", wrapping.Build());
  File stray = WorksheetFile(Order::Pc, 2, 3);
  stray.dw->list[0].number = 9;
  Save(folder, "record_past_count.rwg", stray.Build());
  Records(folder);
  return 0;
}
