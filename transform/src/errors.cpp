// The error record of the selected context: flagging, reading back, its
// texts and the "Transform Error" box.
#include "formiq_internal.h"

#include "../resource.h"

#include <cstring>

namespace formiq {

namespace {

// The texts EVERRORMESSAGE hands out: 51 characters at most each.
constexpr int kMessageText = 52;
// Both buffers are shared by the whole library, so a pointer handed out by EVERRORMESSAGE shows
// new text after its next call; whoever needs the text longer has to copy it.
char g_categoryText[kMessageText];
char g_codeText[kMessageText];

// Returns the category it was given, so a caller can record a failure and return it in one
// statement. Without a selected context nothing is recorded, but the category still comes back and
// the caller still fails.
WORD Flag(WORD category, WORD code, LPCSTR name) {
  EVContext* c = Current();
  if (!c) return category;
  c->error.category = category;
  c->error.code = code;
  if (name) {
    // The name is copied, cut to 79 characters, so the record stays valid after the caller's
    // string is gone.
    lstrcpyn(c->errorName, name, kEVErrorNameSize);
    c->error.name = c->errorName;
  } else {
    c->errorName[0] = '\0';
    c->error.name = nullptr;
  }
  return category;
}

// Loads the category's and the code's texts into the library's buffers.
void LoadMessageTexts(const EVErrorRecord& e) {
  // A text that does not load is replaced by a fixed one, so both buffers hold a fresh text after
  // each call.
  if (!LoadText(e.category, g_categoryText, kMessageText))
    lstrcpyn(g_categoryText, "General failure", kMessageText);
  if (!LoadText(e.code, g_codeText, kMessageText))
    lstrcpyn(g_codeText, "Out of memory", kMessageText);
}

// The size counts the terminator: size 5 turns "Overflow" into "Over". A null source gives an
// empty text; a null target or size 0 writes nothing.
void CopyCut(LPSTR to, WORD size, LPCSTR from) {
  if (!to || size == 0) return;
  lstrcpyn(to, from ? from : "", size);
}

}  // namespace

}  // namespace formiq

using formiq::Current;

extern "C" {

WORD EVFLAGERROR(WORD category, WORD code, LPCSTR name) {
  return formiq::Flag(category, code, name);
}

WORD EVAPPFLAGERROR(WORD category, WORD code, LPCSTR name) {
  return formiq::Flag(category, code, name);
}

WORD EVEXAMINEERROR(WORD FAR* category, WORD FAR* code, LPSTR FAR* name) {
  EVContext* c = Current();
  EVErrorRecord e = c ? c->error : EVErrorRecord{};
  if (category) *category = e.category;
  if (code) *code = e.code;
  // This points into the context's own buffer, so the next flagged error changes what the caller
  // sees.
  if (name) *name = e.name;
  return e.category;
}

DWORD EVERRORMESSAGE(LPSTR FAR* categoryText, LPSTR FAR* codeText, LPSTR FAR* name) {
  EVContext* c = Current();
  EVErrorRecord e = c ? c->error : EVErrorRecord{};
  formiq::LoadMessageTexts(e);
  if (categoryText) *categoryText = formiq::g_categoryText;
  if (codeText) *codeText = formiq::g_codeText;
  if (name) *name = e.name;
  // The low word is the category and the high word tells whether there is a name: category 3 with
  // a name gives 0x00010003.
  return MAKELONG(e.category, e.name ? 1 : 0);
}

WORD EVGETERRORVALUES(WORD FAR* category, WORD FAR* code, LPSTR categoryText, WORD categorySize,
                      LPSTR codeText, WORD codeSize, LPSTR name, WORD nameSize) {
  LPSTR catText = nullptr;
  LPSTR text = nullptr;
  LPSTR errorName = nullptr;
  // LOWORD drops the name marker from the high word.
  WORD cat = LOWORD(EVERRORMESSAGE(&catText, &text, &errorName));
  EVContext* c = Current();
  if (category) *category = cat;
  if (code) *code = c ? c->error.code : 0;
  formiq::CopyCut(categoryText, categorySize, catText);
  formiq::CopyCut(codeText, codeSize, text);
  formiq::CopyCut(name, nameSize, errorName);
  return cat;
}

void EVSHOWERROR(void) {
  EVContext* c = Current();
  // With no context, or with category and code both 0, no box appears.
  if (!c || (c->error.category == 0 && c->error.code == 0)) return;
  LPSTR category = nullptr;
  LPSTR code = nullptr;
  LPSTR name = nullptr;
  EVERRORMESSAGE(&category, &code, &name);
  // The texts are copied: the box may run messages that flag again.
  char categoryCopy[formiq::kMessageText];
  char codeCopy[formiq::kMessageText];
  lstrcpy(categoryCopy, category);
  lstrcpy(codeCopy, code);
  char nameCopy[kEVErrorNameSize] = "";
  if (name) lstrcpy(nameCopy, name);
  // The longest fixed form takes 51 characters of code text, 3 for the colon and line breaks, 79
  // of name and a period: 135 bytes with the terminator, out of 140.
  char detail[formiq::kMessageText + kEVErrorNameSize + 8];
  // A code text with a percent sign places the name within its own wording; otherwise the name
  // follows after a colon, or is left out when empty.
  if (std::strchr(codeCopy, '%'))
    wsprintf(detail, codeCopy, static_cast<LPCSTR>(nameCopy));
  else if (name && nameCopy[0])
    wsprintf(detail, "%s:\n\n%s.", static_cast<LPCSTR>(codeCopy), static_cast<LPCSTR>(nameCopy));
  else
    wsprintf(detail, "%s.", static_cast<LPCSTR>(codeCopy));
  char caption[64];
  formiq::LoadText(IDS_ERRORCAPTION, caption, sizeof caption);
  formiq::SelectionKeeper keep;
  QZMessageBox(HWND(), caption, 0x01FF, MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK, HELP_NULL,
               "%s\n%s", static_cast<LPCSTR>(categoryCopy), static_cast<LPCSTR>(detail));
}

}  // extern "C"
