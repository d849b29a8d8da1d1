/*
 * Turns a page and the objects it holds into indented text that tests compare, and builds a sample
 * page to compare. Run walks the page twice through Object and Row: the first walk numbers the
 * objects, the second writes the lines, so a reference can name an object that comes later. The
 * callbacks find the current Walk through g_walk, which is set only while Run is working. Walking
 * sets selectors in the objects, so taking a picture is not a pure read.
 */
#include "page_tree.h"

#include <qz_real.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Walk {
  bool print = false;
  std::map<HGLOBAL, size_t> position;  // in walk order, from the first pass
  std::string out;
  int depth = 0;
  HGLOBAL page = HGLOBAL();
  bool shape = false;
  // ListChild uses only the child it is handed, so the id of the list being walked is left here
  // for it.
  WORD listAttr = 0;
};

Walk* g_walk;

void Object(HGLOBAL h, WORD via);

GPVALUE CALLBACK ListChild(HGLOBAL child, WORD, WORD, LONG_PTR) {
  Object(child, g_walk->listAttr);
  return 0;
}

void Line(const char* format, WORD attr, const std::string& value) {
  if (!g_walk->print || g_walk->shape) return;
  char head[32];
  std::snprintf(head, sizeof head, format, unsigned(attr));
  g_walk->out += std::string(size_t(g_walk->depth) * 2, ' ') + head + value + "\n";
}

std::string Hex(const void* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", static_cast<const BYTE*>(p)[i]);
    s += b;
  }
  return s;
}

WORD CALLBACK Row(HGLOBAL h, WORD attr, WORD kind, DWORD flags, LONG_PTR) {
  if (!(flags & GPDF_PERSISTENT)) return 0;
  // Only kinds whose value is the Get's own result are read here; the others need a buffer or
  // callback, or take their number from the flags.
  const GPVALUE v = kind == GPVK_CHILDLIST || kind == GPVK_REAL || kind == GPVK_RECT ||
                            kind == GPVK_POINT || kind == GPVK_TEXT || kind == GPVK_SHORT
                        ? 0
                        : GPGETOBJECTATTRIBUTEDIRECT(h, attr, nullptr);
  switch (kind) {
    case GPVK_SHORT:
      if (flags & GPDF_SELECTOR) {
        // The walk meets a selector once per repetition, with its number in the low word of the
        // flags. Setting it makes the rows that follow read that repetition, so both passes must
        // do it.
        GPSETOBJECTATTRIBUTEDIRECT(h, attr, GPVALUE(LOWORD(flags)));
        Line("%03X sel ", attr, std::to_string(LOWORD(flags)));
      }
      return 0;
    case GPVK_CHILDLIST: {
      Line("%03X list", attr, "");
      // The Set calls ListChild for each child before it returns. A child may have lists of its
      // own, so the id is saved and put back for the siblings still to come.
      const WORD saved = g_walk->listAttr;
      g_walk->listAttr = attr;
      ++g_walk->depth;
      GPSETOBJECTATTRIBUTEDIRECT(h, attr, reinterpret_cast<GPVALUE>(&ListChild));
      --g_walk->depth;
      g_walk->listAttr = saved;
      return 0;
    }
    case GPVK_SUBOBJECT:
      Line("%03X child", attr, "");
      if (v) {
        ++g_walk->depth;
        Object(HGLOBAL(v), attr);
        --g_walk->depth;
      }
      return 0;
    case GPVK_REFERENCE: {
      std::string what = "none";
      if (v) {
        // Handles differ from page to page, positions do not: the page is #0, the next object met
        // #1. An object the first pass never met reads as outside.
        auto found = g_walk->position.find(HGLOBAL(v));
        what = found == g_walk->position.end() ? std::string("outside")
                                               : "#" + std::to_string(found->second);
      }
      Line("%03X ref ", attr, what);
      return 0;
    }
    case GPVK_TEXT: {
      std::vector<char> text(8192, '\0');
      GPGETOBJECTATTRIBUTEDIRECT(h, attr, text.data());
      text.back() = '\0';
      if (attr == 0x50B && g_walk->print) {
        // Each Get of a formal text wraps the stored document in one more
        // group, so its words are compared: the text the document shows.
        HGLOBAL scratch = GPCREATEOBJECT(g_walk->page, GPOT_TEXT);
        GPSETOBJECTATTRIBUTEDIRECT(scratch, attr, reinterpret_cast<GPVALUE>(text.data()));
        std::fill(text.begin(), text.end(), '\0');
        GPGETOBJECTATTRIBUTEDIRECT(scratch, 0x500, text.data());
        text.back() = '\0';
        GPDELETEOBJECTDIRECT(scratch);
      }
      Line("%03X text ", attr, text.data());
      return 0;
    }
    case GPVK_REAL: {
      QZREAL r{};
      GPGETOBJECTATTRIBUTEDIRECT(h, attr, &r);
      Line("%03X real ", attr, Hex(r.bytes, 10));
      return 0;
    }
    case GPVK_RECT: {
      RECT16 r{};
      GPGETOBJECTATTRIBUTEDIRECT(h, attr, &r);
      Line("%03X rect ", attr, Hex(&r, 8));
      return 0;
    }
    case GPVK_POINT: {
      POINT16 p{};
      GPGETOBJECTATTRIBUTEDIRECT(h, attr, &p);
      Line("%03X point ", attr, Hex(&p, 4));
      return 0;
    }
    case GPVK_ANGLE:
    case GPVK_PERCENT:
      // The low word is taken as signed: 0xFC7C gives -900, where the default case would print an
      // unsigned number.
      Line("%03X ", attr, std::to_string(short(WORD(v))));
      return 0;
    default:
      Line("%03X ", attr, std::to_string(DWORD(v)));
      return 0;
  }
}

void Object(HGLOBAL h, WORD via) {
  const WORD type = GPGETOBJECTTYPE(h);
  if (!g_walk->print) {
    // An object reached by a second path keeps its first number and is not walked again. The size
    // is taken before the insertion, so numbers start at 0.
    if (g_walk->position.count(h)) return;
    g_walk->position.emplace(h, g_walk->position.size());
  }
  char head[48];
  std::snprintf(head, sizeof head, "object type %u via %03X", unsigned(type), unsigned(via));
  if (g_walk->print) g_walk->out += std::string(size_t(g_walk->depth) * 2, ' ') + head + "\n";
  if (type == GPOT_PAGE) {
    GPENUMPAGEATTRIBUTESDIRECT(h, &Row, GPENUM_REPEATGROUPS, 0);
  } else {
    GPENUMOBJECTATTRIBUTESDIRECT(h, &Row, GPENUM_REPEATGROUPS, 0);
  }
}

Walk Run(HGLOBAL page, bool shape = false) {
  Walk w;
  w.page = page;
  w.shape = shape;
  g_walk = &w;
  Object(page, 0);
  w.print = true;
  Object(page, 0);
  g_walk = nullptr;
  return w;
}

}  // namespace

std::string PageTree(HGLOBAL page) { return Run(page).out; }

std::string PageShape(HGLOBAL page) { return Run(page, true).out; }

size_t PageTreeObjects(HGLOBAL page) { return Run(page).position.size(); }

bool FillRoundTripPage(HGLOBAL page) {
  auto set = [](HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); };
  bool ok = true;
  // Once a step has failed, ok stays false: later objects are still created but no longer attached
  // to the page.
  auto add = [&](WORD type) {
    HGLOBAL h = GPCREATEOBJECT(page, type);
    ok = ok && h && set(page, SPA_ADDCHILD, WORD(h)) == 0;
    return h;
  };
  auto member = [&](HGLOBAL bag, WORD type) {
    HGLOBAL h = GPCREATEOBJECT(page, type);
    ok = ok && h && set(bag, SBA_APPEND, WORD(h)) == 0;
    set(h, SOA_OWNER, WORD(bag));
    return h;
  };
  ok = ok && set(page, SPA_NEWGRAPH, MAKELONG(1, 1)) == 0;
  ok = ok && set(page, SPA_NEWGRAPH, MAKELONG(2, 5)) == 0;
  ok = ok && set(page, SPA_NEWGRAPH, MAKELONG(3, 0)) == 0;
  HGLOBAL text = add(GPOT_TEXT);
  set(text, 0x50B, reinterpret_cast<GPVALUE>("{\\rtf1\\ansi0{\\fonttbl\\f0\\fnil Arial;}{\\b Run} 1}"));
  set(text, 0x509, GPVALUE(DWORD(LONG(-900))));
  add(GPOT_LINE);
  add(GPOT_SOLID);
  HGLOBAL outer = add(GPOT_BAG);
  HGLOBAL inner = member(outer, GPOT_BAG);
  set(member(inner, GPOT_TEXT), 0x502, reinterpret_cast<GPVALUE>("Inside"));
  member(inner, GPOT_LINE);
  add(GPOT_EXTERNAL);
  return ok;
}

// Tries each nonzero 16-bit handle value. Blocks made elsewhere count too, so what matters is the
// difference between two calls.
int LiveGlobalBlocks() {
  int n = 0;
  for (unsigned h = 1; h <= 0xFFFF; ++h)
    if (!(GlobalFlags(HGLOBAL(WORD(h))) & GMEM_INVALID_HANDLE)) ++n;
  return n;
}

// The values the model itself does not take back as they are: a zero
// label divisor becomes 1, an explode mode of 0 the default 1, and the
// fit and band flags gain the bit their Set derives. A page read back
// holds them as the model makes them; a second trip changes nothing.
std::string WithoutNormalised(const std::string& tree) {
  std::string out, line;
  // Each step lands just past the next newline, so the tree must end in one, as PageTree's output
  // does.
  for (size_t i = 0; i < tree.size(); i = tree.find('\n', i) + 1) {
    line = tree.substr(i, tree.find('\n', i) - i);
    const std::string t = line.substr(line.find_first_not_of(' '));
    if (t.rfind("42D ", 0) == 0 || t.rfind("336 ", 0) == 0 || t.rfind("31A ", 0) == 0 ||
        t.rfind("329 ", 0) == 0)
      continue;
    out += line + "\n";
  }
  return out;
}
