// Writes the page import's fuzz corpus into the folder named on the command
// line: pages of every graph and plot kind in both byte orders and an old
// version, behind the colour-table byte, and damaged stores.
#include <page_store_builder.h>

#include <fstream>
#include <string>

using namespace rwfixture;

namespace {

void Save(const std::string& folder, const std::string& name, BYTE tables, const Bytes& file) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.put(char(tables));
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string folder = argv[1];
  const Bytes pc = EveryKindPage().Build().Build();
  Save(folder, "pc_every_kind.rwg", 1, pc);
  Save(folder, "mac_every_kind.rwg", 1, EveryKindPage(Order::Mac).Build().Build());
  Save(folder, "mac_no_tables.rwg", 0, EveryKindPage(Order::Mac).Build().Build());
  Save(folder, "rw410_every_kind.rwg", 1, EveryKindPage(Order::Pc, "RW410").Build().Build());

  PageStore cyclic = EveryKindPage();
  cyclic.links[101][0] = 100;  // the flat graph's list runs back to its start
  Save(folder, "cyclic.rwg", 1, cyclic.Build().Build());

  // A title-mode plot whose steps are 0 and whose block repeats 65,536 times.
  PageStore steps = EveryKindPage();
  Bytes& plot = steps.slots[kPlotClass][0];
  plot[55] = 1;
  PutWord(plot, 33, 0xFFFF);
  for (size_t at = 55 + 8; at < 55 + 88; ++at) plot[at] = 0;
  PutWord(plot, 55 + 2, 5);
  PutText(plot, 55 + 8, "Column 1");
  PutText(plot, 55 + 40, "Column 2");
  PutText(plot, 55 + 55, "Column 9");
  Save(folder, "zero_step.rwg", 1, steps.Build().Build());

  // A symbol code without a shape: one worksheet cell.
  PageStore symbol = EveryKindPage();
  Bytes& scatter = symbol.slots[kPlotClass][3];
  PutWord(scatter, 175 + 3, 1);
  scatter[175 + 5] = 'x';
  Save(folder, "symbol_cell.rwg", 1, symbol.Build().Build());

  Save(folder, "cut_slot.rwg", 1, Bytes(pc.begin(), pc.begin() + long(pc.size() * 3 / 4)));
  return 0;
}
