// A long run of random changes against a plain model of columns: the store
// must agree with the model after every step.
#include "store_fixture.h"

#include <vorta/cell_budget.h>

#include <map>
#include <random>

namespace vorta_test {
namespace {

using Model = std::map<WORD, std::vector<Cell>>;  // used columns only

MatrixState ModelState(const Model& model, const std::string& name) {
  MatrixState s;
  s.name = name;
  s.lastColumn = model.empty() ? 0xFFFF : model.rbegin()->first;
  size_t longest = 0;
  for (const auto& [column, cells] : model) {
    s.columns.emplace_back(column, cells);
    longest = std::max(longest, cells.size());
  }
  // With no columns, longest is 0 and the subtraction wraps, so the cast gives 0xFFFF, the last
  // row the store reports for an empty matrix. A longest column of 40 cells gives 39.
  s.lastRow = static_cast<WORD>(longest - 1);
  return s;
}

TEST_F(Store, RandomChangesAgreeWithAPlainModel) {
  WORD m = OpenNew("model");
  Model model;
  // The fixed seed repeats the same steps on every run of a build, so a reported step number can
  // be reached again.
  std::mt19937 random(12345);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  // Columns cluster near word boundaries of the used-column set and near the limit.
  auto column = [&]() -> WORD {
    static const WORD anchors[] = {0, 63, 64, 127, 200, 16235, 16290};
    // Adding 0 to 9 makes anchor 63 cover columns 63 to 72, across a word boundary, and anchor
    // 16290 reach 16299, the last column.
    return static_cast<WORD>(anchors[pick(7)] + pick(10));
  };
  unsigned seed = 1;
  size_t cells = 0;
  for (int step = 0; step < 3000; ++step) {
    switch (pick(5)) {
      case 0:
      case 1: {  // put
        WORD c = column();
        WORD row = static_cast<WORD>(pick(40));
        WORD count = static_cast<WORD>(1 + pick(12));
        std::vector<Cell> in = MakeCells(seed, count);
        seed += count;
        ASSERT_EQ(VORTAPUT(m, c, row, count, kOwner, in.data()), VORTA_OK);
        std::vector<Cell>& col = model[c];
        // A put past the end fills the gap with blank cells: two cells at row 10 of a column of
        // three make it twelve long, with rows 3 to 9 blank. A put inside the column never
        // shortens it.
        if (col.size() < size_t{row} + count) col.resize(size_t{row} + count, BlankCell());
        std::copy(in.begin(), in.end(), col.begin() + row);
        break;
      }
      case 2: {  // set length
        WORD c = column();
        WORD length = static_cast<WORD>(pick(4) == 0 ? 0 : pick(30));
        ASSERT_EQ(VORTASETCOLUMNLENGTH(m, c, length, kOwner), VORTA_OK);
        if (length == 0)
          model.erase(c);
        else
          model[c].resize(length, BlankCell());
        break;
      }
      case 3: {  // insert
        WORD first = column();
        // The inner pick chooses between short counts of 1 to 3 and counts of 1 to 130, which can
        // move bits by more than two words.
        WORD count = static_cast<WORD>(1 + pick(pick(2) ? 3 : 130));
        WORD expected = VORTA_OK;
        if (size_t{first} + count > VORTA_COLUMN_LIMIT) expected = VORTA_ERR_COLUMN;
        auto last = model.empty() ? -1 : int{model.rbegin()->first};
        // An insert whose own range fits is still refused if it pushes the last used column to the
        // limit: five columns at 200 would move 16296 to 16301. For an empty model last is -1, so
        // this never applies.
        if (last >= first && last + count >= VORTA_COLUMN_LIMIT) expected = VORTA_ERR_COLUMN;
        ASSERT_EQ(VORTAINSERTCOLUMNS(m, first, count, kOwner), expected);
        if (expected == VORTA_OK) {
          Model moved;
          for (auto& [c, col] : model) moved[c >= first ? WORD(c + count) : c] = std::move(col);
          model = std::move(moved);
        }
        break;
      }
      case 4: {  // delete
        WORD first = column();
        WORD count = static_cast<WORD>(1 + pick(pick(2) ? 3 : 130));
        // The range is cut to end at the limit, so the delete is expected to succeed: a count of
        // 30 at column 16290 becomes 10.
        if (size_t{first} + count > VORTA_COLUMN_LIMIT) count = VORTA_COLUMN_LIMIT - first;
        ASSERT_EQ(VORTADELETECOLUMNS(m, first, count, kOwner), VORTA_OK);
        Model kept;
        for (auto& [c, col] : model) {
          if (c < first)
            kept[c] = std::move(col);
          else if (c >= first + count)
            kept[WORD(c - count)] = std::move(col);
        }
        model = std::move(kept);
        break;
      }
    }
    // The answers are checked at every step but the contents only every 50 steps and after the
    // last, so a difference may have arisen some steps before the one reported.
    if (step % 50 == 0 || step == 2999) {
      ASSERT_EQ(ReadState(m), ModelState(model, "model")) << "after step " << step;
      cells = 0;
      for (const auto& [c, col] : model) cells += col.size();
      ASSERT_EQ(vorta::CellsInUse(), cells);
    }
  }
}

}  // namespace
}  // namespace vorta_test
