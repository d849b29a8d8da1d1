// A started store for each test, stopped again afterwards, and helpers to
// make cells and to compare a matrix before and after a refused call.
#ifndef VORTA_TESTS_STORE_FIXTURE_H
#define VORTA_TESTS_STORE_FIXTURE_H

#include <vorta.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vorta_test {

using Cell = std::array<BYTE, 16>;

// A cell whose bytes tell it apart from the cell of any other seed.
Cell MakeCell(unsigned seed);
std::vector<Cell> MakeCells(unsigned firstSeed, size_t count);
Cell BlankCell();

constexpr WORD kOwner = 0x0101;
constexpr WORD kOtherOwner = 0x0202;

// Everything the exports can tell about one matrix.
struct MatrixState {
  std::string name;
  WORD lastColumn = 0, lastRow = 0;
  std::vector<std::pair<WORD, std::vector<Cell>>> columns;  // used columns with their cells
  bool operator==(const MatrixState&) const = default;
};
MatrixState ReadState(WORD matrix);

// The cells of a column, as many as it holds.
std::vector<Cell> ReadColumn(WORD matrix, WORD column);

class Store : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens a new matrix of that name; fails the test unless it is new.
  WORD OpenNew(const char* name);
  void PutCells(WORD matrix, WORD column, WORD row, const std::vector<Cell>& cells);
};

}  // namespace vorta_test

#endif  // VORTA_TESTS_STORE_FIXTURE_H
