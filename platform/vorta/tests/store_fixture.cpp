/*
 * Supplies the store tests with cells computed from a seed and with readers that turn a matrix
 * into values that can be compared. ReadState takes the name and extent first, then walks the used
 * columns and lets ReadColumn fetch each one. SetUp and TearDown put one start and one stop around
 * each test, and the helpers work only between them.
 */
#include "store_fixture.h"

#include <vorta/cell_budget.h>

#include <algorithm>

namespace vorta_test {

Cell MakeCell(unsigned seed) {
  Cell c{};
  for (unsigned i = 0; i < 16; ++i) c[i] = static_cast<BYTE>(seed * 31 + i * 7 + (seed >> 8));
  // Two bytes carry the low 16 bits of the seed unmixed: seed 500 (0x01F4) puts 0xF4 in byte 14
  // and 0x01 in byte 13.
  c[14] = static_cast<BYTE>(seed);
  c[13] = static_cast<BYTE>(seed >> 8);
  return c;
}

std::vector<Cell> MakeCells(unsigned firstSeed, size_t count) {
  std::vector<Cell> cells;
  for (size_t i = 0; i < count; ++i)
    cells.push_back(MakeCell(firstSeed + static_cast<unsigned>(i)));
  return cells;
}

Cell BlankCell() {
  Cell c;
  c.fill(0xFF);
  c[15] = 18;
  return c;
}

std::vector<Cell> ReadColumn(WORD matrix, WORD column) {
  WORD length = 0;
  // The answer is not checked, because a column without cells answers an error and sets the length
  // to 0.
  VORTACOLUMNLENGTH(matrix, column, &length);
  // One more than the column holds, to see that no more comes back.
  std::vector<Cell> cells(std::min(length + 1, VORTA_ROW_CAPACITY));
  WORD read = 0xFFFF;
  EXPECT_EQ(VORTAGET(matrix, column, 0, static_cast<WORD>(cells.size()), cells.data(), &read),
            VORTA_OK);
  EXPECT_EQ(read, length);
  cells.resize(read);
  return cells;
}

MatrixState ReadState(WORD matrix) {
  MatrixState s;
  char name[VORTA_NAME_SIZE] = {};
  WORD limit = 0, capacity = 0;
  EXPECT_EQ(VORTAINFO(matrix, name, &s.lastColumn, &s.lastRow, &limit, &capacity, nullptr, nullptr),
            VORTA_OK);
  s.name = name;
  // 0xFFFF starts the walk before column 0; each column found is then the one to search after.
  WORD column = 0xFFFF;
  while (VORTANEXTCOLUMN(matrix, column, &column) == VORTA_OK)
    s.columns.emplace_back(column, ReadColumn(matrix, column));
  return s;
}

void Store::SetUp() { ASSERT_EQ(VORTASTART(0, 0, nullptr, 1), VORTA_OK); }

void Store::TearDown() {
  EXPECT_EQ(VORTASTOP(0, 0), VORTA_OK);
  EXPECT_EQ(vorta::CellsInUse(), 0u) << "the last stop frees every matrix";
}

WORD Store::OpenNew(const char* name) {
  WORD matrix = 0;
  EXPECT_EQ(VORTAOPEN(nullptr, name, &matrix, 0x20, 16), VORTA_OK) << name;
  EXPECT_NE(matrix, 0);
  return matrix;
}

void Store::PutCells(WORD matrix, WORD column, WORD row, const std::vector<Cell>& cells) {
  ASSERT_EQ(VORTAPUT(matrix, column, row, static_cast<WORD>(cells.size()), kOwner, cells.data()),
            VORTA_OK);
}

}  // namespace vorta_test
