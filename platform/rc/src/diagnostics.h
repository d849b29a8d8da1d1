// Compile errors of w16rc: each names the script file and line it belongs to.
#ifndef W16RC_DIAGNOSTICS_H
#define W16RC_DIAGNOSTICS_H

#include <stdexcept>
#include <string>

namespace w16rc {

// Where a token or statement came from, after preprocessing.
struct Location {
  std::string file;
  int line = 0;
};

class CompileError : public std::runtime_error {
 public:
  CompileError(Location where, const std::string& text)
      : std::runtime_error(text), where_(std::move(where)) {}
  const Location& where() const { return where_; }

 private:
  Location where_;
};

}  // namespace w16rc

#endif  // W16RC_DIAGNOSTICS_H
