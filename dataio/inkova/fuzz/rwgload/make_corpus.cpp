// Writes the worksheet import's fuzz corpus into the folder named on the
// command line: RW files of both byte orders behind a few portion prefixes.
#include <rw_builder.h>

#include <fstream>
#include <string>

using namespace rwfixture;

namespace {

void Save(const std::string& folder, const std::string& name, const Bytes& prefix,
          const Bytes& file) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(prefix.data()), std::streamsize(prefix.size()));
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string folder = argv[1];
  // first row, row span, first column, column span, target row, target
  // column (16 bits each), titles
  const Bytes whole{0, 255, 0, 31, 0, 0, 0, 0, 1};
  const Bytes portion{2, 3, 1, 1, 5, 0, 7, 0, 0};
  const Bytes edge{0, 10, 0, 3, 0xFA, 0xFF, 0xFE, 0xFF, 1};
  const Bytes pc = WorksheetFile(Order::Pc, 3, 20).Build();
  const Bytes mac = WorksheetFile(Order::Mac, 3, 20).Build();
  Save(folder, "pc_whole.rwg", whole, pc);
  Save(folder, "pc_portion.rwg", portion, pc);
  Save(folder, "pc_edge.rwg", edge, pc);
  Save(folder, "mac_whole.rwg", whole, mac);
  Save(folder, "mac_portion.rwg", portion, mac);
  File ragged = WorksheetFile(Order::Pc, 3, 20);
  ragged.dw->list[1].items.resize(3);
  Save(folder, "ragged.rwg", portion, ragged.Build());
  File labels = WorksheetFile(Order::Pc, 1, 4);
  labels.dw->list[0].items[1] = PcLabel(0, 1);
  labels.dw->list[0].items[2] = PcLabel(0, 0);
  labels.sw->list[0] = SwRecord(0, "Labelled", {{1, "A label"}});
  Save(folder, "labels.rwg", whole, labels.Build());
  Save(folder, "truncated.rwg", whole, Bytes(pc.begin(), pc.begin() + long(pc.size() / 2)));
  return 0;
}
