// Writes the RW fuzz corpus into the folder named on the command line: files
// built from the layout, sound and broken.
#include <fstream>
#include <string>

#include "rw_builder.h"

using namespace rwfixture;

namespace {

void Save(const std::string& folder, const char* name, const Bytes& b) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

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
  page.items = {Bytes(22, 7), Bytes(22, 9)};
  pg.list = {page};
  f.pg = pg;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string folder = argv[1];
  const Bytes pc = WithLabelsAndPage(Order::Pc).Build();
  Save(folder, "pc_all_sections.rwg", pc);
  Save(folder, "mac_all_sections.rwg", WithLabelsAndPage(Order::Mac).Build());
  Save(folder, "pc_data_only.rw5", WorksheetFile(Order::Pc, 2, 5).Build());
  Save(folder, "truncated.rwg", Bytes(pc.begin(), pc.begin() + long(pc.size() / 2)));
  File wrapping = WorksheetFile(Order::Pc, 2, 3);
  wrapping.dw->list[1].length = 0xFFFFFFF0;
  Save(folder, "wrapping_length.rwg", wrapping.Build());
  File stray = WorksheetFile(Order::Pc, 2, 3);
  stray.dw->list[0].number = 9;
  Save(folder, "record_past_count.rwg", stray.Build());
  return 0;
}
