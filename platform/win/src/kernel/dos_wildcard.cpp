// DOS wildcard matching: '*' is any run of characters, '?' any one; case is
// ignored. As on DOS, "NAME.*" also matches "NAME" (so "*.*" matches names
// without an extension) and a pattern ending in a lone '.' matches only
// names without one.
#include <w16/dos.h>

#include "kernel/dos_chars.h"

namespace w16::dos {
namespace {

// Greedy match with one backtrack point: linear in practice and never
// exponential, whatever the pattern.
bool Match(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starN = ni;
    } else if (pi < p.size() &&
               (p[pi] == '?' || UpperChar(static_cast<unsigned char>(p[pi])) ==
                                    UpperChar(static_cast<unsigned char>(n[ni])))) {
      ++pi;
      ++ni;
    } else if (starP != std::string_view::npos) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool MatchWildcard(std::string_view pattern, std::string_view name) {
  if (Match(pattern, name)) return true;
  bool hasDot = name.find('.') != std::string_view::npos;
  if (!hasDot && pattern.size() >= 2 && pattern.ends_with(".*"))
    return Match(pattern.substr(0, pattern.size() - 2), name);
  if (!hasDot && pattern.size() >= 2 && pattern.ends_with('.') && pattern != "..")
    return Match(pattern.substr(0, pattern.size() - 1), name);
  return false;
}

}  // namespace w16::dos
