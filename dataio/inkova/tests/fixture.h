// A worksheet window over the headless screen, TABRIN, MUSCROLL and INKOVA
// loaded, and RW files written from their layout onto drive C.
#ifndef INKOVA_TEST_FIXTURE_H
#define INKOVA_TEST_FIXTURE_H

#include <dwfilter.h>
#include <plugin_fixture.h>
#include <rw_builder.h>
#include <tabrin.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <functional>
#include <string>
#include <vector>

namespace inkovatest {

using dataio::testing::Caption;

class InkovaTest : public dataio::testing::PluginTest {
 protected:
  void SetUp() override;

  HDW Sheet() const;
  // Writes the file as C:\DATA\<name>; returns its DOS path.
  std::string Write(const std::string& name, const rwfixture::File& f);
  std::string WriteBytes(const std::string& name, const std::string& bytes);
  // The stored number, or -1 for a cell without one.
  long double At(WORD column, WORD row) const;
  std::string TextAt(WORD column, WORD row) const;
  BYTE TagAt(WORD column, WORD row) const;
  bool Empty(WORD column, WORD row) const { return TagAt(column, row) == DWT_BLANK; }
  std::string Title(WORD column) const;
  void Put(WORD column, WORD row, long double v);

  template <class F>
  F Entry(const char* name) {
    return PluginTest::Entry<F>(inkova_, name);
  }
  WORD Import(const std::string& file, DWORD flags = 0, WORD column = 0, WORD row = 0);

  HINSTANCE inkova_{};
};

// A PC file of columns x rows numbers (1000 x column + row) with titles
// "Column <k>".
rwfixture::File Numbers(WORD columns, WORD rows, rwfixture::Order order = rwfixture::Order::Pc);

}  // namespace inkovatest

#endif  // INKOVA_TEST_FIXTURE_H
