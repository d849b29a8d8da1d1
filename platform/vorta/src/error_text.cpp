/*
 * Finds the fixed text of a store code by a linear search of one table, whose literals stay valid
 * for the life of the program.
 */
#include "error_text.h"

#include <vorta.h>

namespace vorta {

namespace {

struct CodeText {
  WORD code;
  const char* text;
};

// A new answer code needs a row here, or ErrorText gives null for it. VORTA_OK has no row, so
// success gives null too. The codes are distinct, so the order of the rows does not matter.
constexpr CodeText kTexts[] = {
    {VORTA_INFO_OTHEROPENINGS, "Other openings of the matrix remain"},
    {VORTA_INFO_EXISTING, "An existing matrix was opened"},
    {VORTA_ERR_ARGUMENT, "Invalid argument"},
    {VORTA_ERR_COLUMN, "Column out of range"},
    {VORTA_ERR_NOCELLS, "Column holds no cells"},
    {VORTA_ERR_ROW, "Row out of range"},
    {VORTA_ERR_ELEMENTSIZE, "Element size not supported"},
    {VORTA_ERR_FULL, "Matrix store is full"},
    {VORTA_ERR_LOCKEDCLOSE, "Matrix is locked; cannot close"},
    {VORTA_ERR_NAMEINUSE, "Matrix name already in use"},
    {VORTA_ERR_NOTSTARTED, "Matrix store not started"},
    {VORTA_ERR_HANDLE, "Invalid matrix handle"},
    {VORTA_ERR_LOCKEDBYOTHER, "Matrix is locked by another owner"},
    {VORTA_ERR_LOCKEDCHANGE, "Matrix is locked; change refused"},
    {VORTA_ERR_NOTLOCKED, "Matrix is not locked"},
};

}  // namespace

const char* ErrorText(WORD code) {
  for (const CodeText& t : kTexts)
    if (t.code == code) return t.text;
  return nullptr;
}

}  // namespace vorta
