// What the parts of TABRIO share: its instance, the filter table of the
// running operation, the profile path and the boxes it shows.
#ifndef TABRIO_INTERNAL_H
#define TABRIO_INTERNAL_H

#include <tabrio.h>

#include <string>

#include "filter_entry.h"

namespace tabrio {

constexpr int kMaxSlots = 20;
constexpr int kMaxProfilePath = 259;

HINSTANCE Instance();

// Makes start-up directory + "\" + profile name the current profile file
// and lists the section's filters into the table. False (after its box)
// when the path does not fit: the previous profile file is never used.
bool ListFilters(const DataWorksheetFileRequest& request, FilterKind kind);
// The table the last listing filled.
int SlotCount();
const FilterSlot& Slot(int index);
// The dialog's file-type list: description and pattern of each slot, each
// zero-terminated, and one more zero.
const std::string& TypeList();
// The profile path handed to the plug-ins.
LPCSTR ProfilePath();

// Whether this is the first dialog of its kind since the library was
// loaded; asking clears it.
bool TakeFirstOpen();
bool TakeFirstSave();
void ResetFirstDialogs();

// The result of a file dialog that gave no file: 12 for a cancel, else the
// id of its extended error (after the box for an internal one).
WORD CommonDialogResult(DWORD extendedError, HWND owner);

// A box titled "Error" with the warning icon showing one of the library's
// texts, its "%s" (if any) filled with the argument.
void ErrorBox(HWND owner, UINT textId, LPCSTR argument = nullptr);

}  // namespace tabrio

#endif  // TABRIO_INTERNAL_H
