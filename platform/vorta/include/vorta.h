// The matrix store: named matrices of 16-byte cells kept in columns. A
// client starts the store, opens a matrix by name (a second opening of the
// same name joins it), reads and writes runs of cells down a column, and
// closes it again; the last close frees the matrix.
//
// Every call answers a 16-bit code: 0 success, 0x0Axx information, negative
// (0x8Axx) errors. Matrix handles and owners are 16-bit; the owner is the
// caller's own tag for its opening and is checked against the matrix lock on
// every changing call.
#ifndef VORTA_H
#define VORTA_H

#include <windows.h>

// Answers.
#define VORTA_OK 0
#define VORTA_INFO_OTHEROPENINGS 0x0A02  // close: other openings remain
#define VORTA_INFO_EXISTING 0x0A0A       // open: an existing matrix was opened
#define VORTA_ERR_ARGUMENT 0x8A02        // null pointer, name too long
#define VORTA_ERR_COLUMN 0x8A03          // column (or a moved column) out of range
#define VORTA_ERR_NOCELLS 0x8A04         // column holds no cells; end of used columns
#define VORTA_ERR_ROW 0x8A05             // row range beyond the row capacity
#define VORTA_ERR_ELEMENTSIZE 0x8A06     // element size other than 16
#define VORTA_ERR_FULL 0x8A07            // no memory, or the cell budget is spent
#define VORTA_ERR_LOCKEDCLOSE 0x8A0B     // close refused: locked by another owner
#define VORTA_ERR_NAMEINUSE 0x8A0C       // another open matrix has the name
#define VORTA_ERR_NOTSTARTED 0x8A10      // the store is not started
#define VORTA_ERR_HANDLE 0x8A19          // not the handle of an open matrix
#define VORTA_ERR_LOCKEDBYOTHER 0x8A1B   // lock refused: another owner holds it
#define VORTA_ERR_LOCKEDCHANGE 0x8A1C    // change refused: another owner holds the lock
#define VORTA_ERR_NOTLOCKED 0x8A1E       // unlock by an owner that holds no lock

// Limits of every matrix.
#define VORTA_COLUMN_LIMIT 16300  // columns 0..16299
#define VORTA_ROW_CAPACITY 65508  // rows 0..65507
#define VORTA_ELEMENT_SIZE 16
// Size of a name buffer, terminator included: names hold at most 259
// characters.
#define VORTA_NAME_SIZE 260

#ifndef RC_INVOKED

// A store answer: one of the codes above. Errors have the top bit set, so
// (short)answer < 0 tells any failure.
typedef WORD VORTAANSWER;

// The module's version is reached as every module's is: its
// IDENTIFYDLLVERSION at ordinal 2, found by name or ordinal. It is not
// declared here, since each module has an export of that name.

extern "C" {

// Starts the store (counted). The arguments are reserved: 0, 0, NULL, 1.
VORTAANSWER VORTASTART(WORD reserved1, WORD reserved2, LPVOID reserved3, WORD reserved4);
// Counted stop; the last one frees every matrix. Without a start: 0.
VORTAANSWER VORTASTOP(WORD reserved1, WORD reserved2);

// Opens the matrix of that name (compared without case), creating it when no
// open matrix has it: 0 for a new matrix, VORTA_INFO_EXISTING for another
// opening of an existing one. Any option word is accepted.
VORTAANSWER VORTAOPEN(LPVOID reserved, LPCSTR name, WORD FAR* matrix, WORD options,
                      WORD elementSize);
// Ends one opening: 0 when it was the last (the matrix is freed),
// VORTA_INFO_OTHEROPENINGS while others remain.
VORTAANSWER VORTACLOSE(WORD matrix, WORD owner);
// The name (into a buffer of VORTA_NAME_SIZE bytes), the last used column and
// row (0xFFFF when the matrix is empty), the column limit and row capacity.
// Every out-pointer may be null; the last two get 0.
VORTAANSWER VORTAINFO(WORD matrix, LPSTR name, WORD FAR* lastColumn, WORD FAR* lastRow,
                      WORD FAR* columnLimit, WORD FAR* rowCapacity, WORD FAR* unused1,
                      WORD FAR* unused2);
// Cells stored in the column, from row 0; VORTA_ERR_NOCELLS (length 0) for a
// column that holds none.
VORTAANSWER VORTACOLUMNLENGTH(WORD matrix, WORD column, WORD FAR* length);
// The next used column after column (0xFFFF: from the start);
// VORTA_ERR_NOCELLS when there is none, the out word unchanged.
VORTAANSWER VORTANEXTCOLUMN(WORD matrix, WORD column, WORD FAR* next);

// Copies the cells the column holds from firstRow on, at most count, and
// reports how many (countRead may be null). Reading past the end is no error.
VORTAANSWER VORTAGET(WORD matrix, WORD column, WORD firstRow, WORD count, LPVOID cells,
                     WORD FAR* countRead);
// Stores count cells from firstRow on, lengthening the column when needed;
// rows between the old end and firstRow become blank cells (0xFF bytes, tag
// 18).
VORTAANSWER VORTAPUT(WORD matrix, WORD column, WORD firstRow, WORD count, WORD owner,
                     LPCVOID cells);
// Cuts the column to length, or lengthens it with blank cells.
VORTAANSWER VORTASETCOLUMNLENGTH(WORD matrix, WORD column, WORD length, WORD owner);
// Removes every cell.
VORTAANSWER VORTACLEAR(WORD matrix, WORD owner);
// Renames the matrix; VORTA_ERR_NAMEINUSE when another open matrix has the
// name.
VORTAANSWER VORTASETNAME(WORD matrix, LPCSTR name);
// Columns from first on move right by count; VORTA_ERR_COLUMN, with nothing
// changed, when a used column would reach the limit.
VORTAANSWER VORTAINSERTCOLUMNS(WORD matrix, WORD first, WORD count, WORD owner);
// Columns first..first+count-1 are removed; later ones move left.
VORTAANSWER VORTADELETECOLUMNS(WORD matrix, WORD first, WORD count, WORD owner);

// Counted lock by one owner at a time. While it is held, other owners'
// changing calls are refused and so is their close.
VORTAANSWER VORTALOCK(WORD matrix, WORD owner);
VORTAANSWER VORTAUNLOCK(WORD matrix, WORD owner);

// Copies the text of a store code into the buffer, cut to size - 1
// characters and terminated, and returns its length; an unknown code gives
// "" and 0. A null buffer or size 0 writes nothing and returns 0.
WORD VORTAERRORTEXT(WORD code, LPSTR buffer, WORD size);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // VORTA_H
