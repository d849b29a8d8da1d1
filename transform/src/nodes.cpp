// Expression nodes: the constructors the grammar calls, release, deep copy
// and the text form. No walk here recurses without bound: release keeps its
// own stack, copy and text form stop at the nesting limit.
#include "parse_actions.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <locale.h>

namespace formiq {

namespace {

// Enters a new node as the newest one not yet owned by a tree.
EVNode* Remembered(EVNode* node) {
  // Puts the node on the pending list in place of the one before it. If that fails, the node is
  // released together with the operands already attached to it, so constructors can return the
  // null straight on without releasing their arguments again.
  if (!node) return nullptr;
  EVForgetPending();
  if (EVRememberUnresolvedExpr(node) != 0) {
    EVReleaseExpr(node);
    return nullptr;
  }
  return node;
}

// The kind and valueKind are set here and the rest is left as EVLocalAlloc delivers it. The block
// has to come zeroed, because EVReleaseExpr reads refCount and no constructor sets it. A failure
// is flagged here, so callers only clean up.
EVNode* Allocate(WORD kind) {
  auto* node = static_cast<EVNode*>(EVLocalAlloc(sizeof(EVNode)));
  if (!node) {
    EVFLAGERROR(EVCAT_PARSE, EVERR_NOMEMORY, nullptr);
    return nullptr;
  }
  node->kind = kind;
  node->valueKind = -1;
  return node;
}

// Decimal text to an extended real with '.' as the point, whatever the
// settings say: the token has only '.'.
long double ParseNumber(LPCSTR text) {
  // Created on the first call and kept from then on. Plain strtold would follow the process
  // locale: where the decimal point is a comma, "1.5" would stop at the '.' and give 1.
  static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return strtold_l(text, nullptr, c);
}

// Strips the flag bits such as EVN_PARENS, so that a parenthesised sum still compares equal to
// EVN_ADD.
WORD KindOf(const EVNode* n) { return n->kind & EVN_KINDMASK; }

}  // namespace

// Release and copy rely on this list to know that left and right hold child nodes. A new kind with
// operands must be added here, or release would leave its children allocated and copy would reject
// it as unknown.
bool HasTwoOperands(WORD kind) {
  switch (kind) {
    case EVN_ARG:
    case EVN_LIST:
    case EVN_RELATIONAL:
    case EVN_ADD:
    case EVN_SUBTRACT:
    case EVN_MULTIPLY:
    case EVN_DIVIDE:
    case EVN_POWER:
    case EVN_NEGATE:
    case EVN_INDEX:
      return true;
    default:
      return false;
  }
}

// Unlike the Make functions, this does not enter the node as pending; the caller alone holds it.
EVNode* NewNode(WORD kind) { return Allocate(kind); }

int ListLength(const EVNode* list) {
  int n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

EVNode* MakeLiteral(LPSTR text) {
  EVNode* node = Allocate(EVN_LITERAL);
  if (!node) {
    EVLocalFree(text);
    return nullptr;
  }
  node->valueKind = 0;
  node->text = text;
  auto* cell = reinterpret_cast<DWCell*>(node->value);
  if (text[0] == '"') {
    size_t length = std::strlen(text);
    // Only the closing quote is cut; the opening one stays as the mark by which TextForm tells a
    // string from a number. The token "abc" in quotes is kept as "abc without its last quote, and
    // the cell is built from abc. The length test keeps a lone quote from being taken as its own
    // closing one.
    if (length > 1 && text[length - 1] == '"') text[length - 1] = '\0';
    DWBUILDTEXT(cell, text + 1);
    node->number = QZRealFromLongDouble(MissingValue());
  } else {
    node->number = QZRealFromLongDouble(ParseNumber(text));
    DWBUILDNUMERIC(cell, &node->number);
  }
  return Remembered(node);
}

EVNode* MakeName(LPSTR name) {
  EVSymbol* symbol = LookupOrAppend(name, EVS_VARIABLE, EVCAT_PARSE);
  if (!symbol) return nullptr;
  EVNode* node = Allocate(EVN_NAME);
  if (!node) return nullptr;
  node->symbol = symbol;
  node->definition = symbol->definition;
  return Remembered(node);
}

EVNode* MakeCall(LPSTR name, EVNode* args) {
  const EVBuiltin* builtin = FindBuiltin(name);
  EVSymbol* symbol = nullptr;
  if (builtin) {
    // The symbol carries the table's own name.
    EVLocalFree(name);
    symbol = FindSymbol(builtin->name, EVS_BUILTIN);
    if (!symbol) {
      symbol = AppendSymbol(nullptr, EVS_BUILTIN, EVCAT_PARSE);
      // The symbol is appended without a name and then pointed at the table's string, which is not
      // an allocated copy.
      if (symbol) symbol->name = const_cast<LPSTR>(builtin->name);
    }
  } else {
    symbol = LookupOrAppend(name, EVS_FUNCTION, EVCAT_PARSE);
  }
  EVNode* node = symbol ? Allocate(EVN_CALL) : nullptr;
  if (!node) {
    // Reached when either the symbol or the node could not be made; the arguments belong to this
    // call by now and go with it.
    EVReleaseExpr(args);
    return nullptr;
  }
  node->symbol = symbol;
  node->args = args;
  // A null routine marks a call to a function that is not in the built-in table.
  node->routine = builtin ? builtin->routine : nullptr;
  return Remembered(node);
}

EVNode* MakeBinary(WORD kind, EVNode* left, EVNode* right) {
  EVNode* node = Allocate(kind);
  if (!node) {
    EVReleaseExpr(left);
    EVReleaseExpr(right);
    return nullptr;
  }
  node->left = left;
  node->right = right;
  return Remembered(node);
}

EVNode* MakeRelational(int op, EVNode* left, EVNode* right) {
  EVNode* node = MakeBinary(EVN_RELATIONAL, left, right);
  if (node) node->op = static_cast<BYTE>(op);
  return node;
}

// The following cell is stored as right, while ListLength and TextForm walk the list through next,
// so the two must name the same field.
EVNode* MakeListCell(EVNode* expr, EVNode* next) {
  EVNode* node = MakeBinary(EVN_ARG, expr, next);
  return node;
}

// Drops one hold on the tree. refCount counts the holders beyond the first: a node at 2 survives
// two releases and is freed, with its children, by the third. Children go on the stack before
// their parent is freed. Symbols and definitions are left alone, as nodes only refer to them.
void EVReleaseExpr(EVNode* node) {
  if (!node) return;
  std::vector<EVNode*> stack{node};
  while (!stack.empty()) {
    EVNode* n = stack.back();
    stack.pop_back();
    if (n->refCount > 0) {
      --n->refCount;
      continue;
    }
    WORD kind = KindOf(n);
    if (kind == EVN_LITERAL) {
      EVLocalFree(n->text);
    } else if (kind == EVN_CALL) {
      if (n->args) stack.push_back(n->args);
    } else if (HasTwoOperands(kind)) {
      if (n->left) stack.push_back(n->left);
      if (n->right) stack.push_back(n->right);
    }
    EVLocalFree(n);
  }
}

// ---- Copy ----

namespace {

// Null comes back both for an absent child and for a failure, so error tells them apart and must
// be 0 on entry. Each list cell is reached through the one before it and adds a level, so a long
// list can meet the limit as well as a deep expression.
EVNode* CopyTree(const EVNode* n, int depth, WORD& error) {
  if (!n) return nullptr;
  if (depth > kMaxDepth) {
    error = EVERR_TOOCOMPLEX;
    return nullptr;
  }
  auto* copy = static_cast<EVNode*>(EVLocalAlloc(sizeof(EVNode)));
  if (!copy) {
    error = EVERR_NOMEMORY;
    return nullptr;
  }
  *copy = *n;
  // The struct copy brought the original's holds along; the new node starts with a single holder.
  copy->refCount = 0;
  WORD kind = KindOf(n);
  if (kind == EVN_LITERAL) {
    copy->text = static_cast<LPSTR>(EVLocalAlloc(std::strlen(n->text) + 1));
    if (!copy->text) {
      error = EVERR_NOMEMORY;
      EVLocalFree(copy);
      return nullptr;
    }
    std::strcpy(copy->text, n->text);
  } else if (kind == EVN_NAME || kind == EVN_PARAMETER || kind == EVN_RELEASEDPARAMETER) {
    // The symbol and the cached definition are shared, not owned.
  } else if (kind == EVN_CALL) {
    copy->args = CopyTree(n->args, depth + 1, error);
    if (n->args && !copy->args) {
      EVLocalFree(copy);
      return nullptr;
    }
  } else if (HasTwoOperands(kind)) {
    // Cleared first because the struct copy left the original's children here, and the release on
    // failure would free them.
    copy->left = copy->right = nullptr;
    copy->left = CopyTree(n->left, depth + 1, error);
    if (!error) copy->right = CopyTree(n->right, depth + 1, error);
    // Tests error rather than the pointers, since an operand may rightly be null, such as the next
    // of a list's last cell.
    if (error) {
      EVReleaseExpr(copy);
      return nullptr;
    }
  } else {
    char text[64];
    wsprintf(text, "Unknown node %d. CPY2\n", static_cast<int>(kind));
    QZMessageBox(HWND(), "Error Message", 0x01FF, MB_ICONEXCLAMATION | MB_OK, HELP_NULL, "%s",
                 static_cast<LPCSTR>(text));
    error = EVERR_INTERNAL;
    // Frees the node alone; whatever its fields point to still belongs to the original.
    EVLocalFree(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

// ---- Text form ----

namespace {

// Builds the text by walking the tree. Once stopped_ is set no further node is written, but the
// callers on the way out still put their operators and closing brackets.
class TextForm {
 public:
  explicit TextForm(bool forFile) : forFile_(forFile) {}
  void Node(const EVNode* n, int depth);
  const std::string& text() const { return text_; }

 private:
  void Put(const char* s) { text_ += s; }
  void Put(char c) { text_ += c; }
  // Walks the cells in a loop at one depth, so a list's length does not count towards the limit,
  // only the nesting of its elements.
  void Elements(const EVNode* cell, int depth) {
    for (bool first = true; cell && !stopped_; cell = cell->next, first = false) {
      if (!first) Put(',');
      Node(cell->left, depth + 1);
    }
  }
  void Number(const EVNode* n);

  bool forFile_;
  bool stopped_ = false;
  std::string text_;
};

void TextForm::Number(const EVNode* n) {
  char buffer[64];
  if (forFile_) {
    long double x = QZRealToLongDouble(n->number);
    short whole = WholePart<short>(x);
    LONG fraction = WholePart<LONG>((x - whole) * 1000.0L);
    // The fraction is padded to three digits: 3.25 gives 3 and 250, written 3.250, and 4 is
    // written 4.000.
    wsprintf(buffer, "%d.%3.3ld", static_cast<int>(whole), fraction);
  } else {
    QZFormatRealGeneral(n->number, buffer, sizeof buffer, 10);
  }
  Put(buffer);
}

void TextForm::Node(const EVNode* n, int depth) {
  if (!n || stopped_) return;
  if (depth > kMaxDepth) {
    stopped_ = true;
    return;
  }
  bool parens = (n->kind & EVN_PARENS) != 0;
  if (parens) Put('(');
  WORD kind = KindOf(n);
  switch (kind) {
    case EVN_LITERAL:
      if (n->valueKind > 0) {
        char buffer[32];
        wsprintf(buffer, "{range(%lu)}", static_cast<unsigned long>(RangeSizeOf(n)));
        Put(buffer);
      } else if (n->text && n->text[0] == '"') {
        Put(n->text);
        // Puts back the closing quote that MakeLiteral cut off.
        Put('"');
      } else {
        Number(n);
      }
      break;
    case EVN_NAME:
    case EVN_PARAMETER:
      if (forFile_ && kind == EVN_PARAMETER) Put("parm ");
      Put(n->symbol && n->symbol->name ? n->symbol->name : "");
      break;
    case EVN_CALL:
      Put(n->symbol && n->symbol->name ? n->symbol->name : "");
      Put('(');
      Elements(n->args, depth);
      Put(')');
      break;
    case EVN_LIST:
      Put('{');
      // The list node is itself the first cell, its left being the first element, so the walk
      // starts at n.
      Elements(n, depth);
      Put('}');
      break;
    case EVN_ARG:
      Elements(n, depth);
      break;
    case EVN_NEGATE:
      Put('-');
      Node(n->right, depth + 1);
      break;
    case EVN_INDEX:
      Node(n->left, depth + 1);
      Put('[');
      Node(n->right, depth + 1);
      Put(']');
      break;
    case EVN_RELATIONAL:
    case EVN_ADD:
    case EVN_SUBTRACT:
    case EVN_MULTIPLY:
    case EVN_DIVIDE:
    case EVN_POWER: {
      static const char kOps[] = {'+', '-', '*', '/', '^'};
      Node(n->left, depth + 1);
      // A relational node's op is the operator's character itself. The others index kOps, which
      // needs the kinds from EVN_ADD to EVN_POWER numbered consecutively in the table's order.
      Put(kind == EVN_RELATIONAL ? static_cast<char>(n->op) : kOps[kind - EVN_ADD]);
      Node(n->right, depth + 1);
      break;
    }
    default: {
      char buffer[24];
      wsprintf(buffer, forFile_ ? "%d?" : "<?%d?>", static_cast<int>(kind));
      Put(buffer);
      break;
    }
  }
  if (parens) Put(')');
}

}  // namespace

}  // namespace formiq

extern "C" {

LPSTR EVBUILDEXPRSTR(LPEVNODE node, LPSTR buffer, WORD size) {
  if (!buffer || size == 0) return buffer;
  formiq::TextForm form(false);
  form.Node(node, 1);
  // Text that does not fit is cut to size - 1 characters, and the buffer ends in a null either
  // way.
  lstrcpyn(buffer, form.text().c_str(), size);
  return buffer;
}

WORD EVPRINTEXPR(HFILE file, LPEVNODE node) {
  formiq::TextForm form(true);
  form.Node(node, 1);
  for (char c : form.text()) _lwrite(file, &c, 1);
  return 0;
}

LPEVNODE EVCOPYNEWEXPR(LPEVNODE node) {
  if (!node) return nullptr;
  WORD error = 0;
  EVNode* copy = formiq::CopyTree(node, 1, error);
  if (!copy) {
    EVContext* c = formiq::Current();
    LPCSTR name = c && c->currentSymbol ? c->currentSymbol->name : nullptr;
    // The text passed with the error depends on its code: the place for an internal error, none
    // for lack of memory, otherwise the current symbol's name if there is one.
    if (error == EVERR_INTERNAL) name = "CPY2";
    if (error == EVERR_NOMEMORY) name = nullptr;
    EVFLAGERROR(EVCAT_EVALUATE, error, name);
  }
  return copy;
}

}  // extern "C"
