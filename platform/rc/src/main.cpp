// w16rc: compiles a resource script into the resource blob of a module.
//
//   w16rc -o <out.res> --depfile <out.d> [-I dir]... [-D name[=v]]... --cpp <compiler> <in.rc>
//
// The script is run through the build's C preprocessor first, so #include,
// #define and #if come from the compiler and the platform headers. Errors are
// "<file>(<line>) : error: <text>" with exit status 1; the output and the
// depfile are renamed into place only when everything succeeded.
#include "diagnostics.h"
#include "script.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace w16rc;

namespace {

struct Args {
  std::string out, depfile, cpp, input;
  std::vector<std::string> includes, defines;
};

[[noreturn]] void Usage(const std::string& why) {
  std::fprintf(stderr, "w16rc: error: %s\n", why.c_str());
  std::fprintf(stderr,
               "usage: w16rc -o <out.res> --depfile <out.d> [-I dir]... [-D name[=v]]... "
               "--cpp <compiler> <in.rc>\n");
  std::exit(1);
}

Args ParseArgs(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    auto value = [&](const char* opt) -> std::string {
      if (i + 1 >= argc) Usage(std::string(opt) + " needs a value");
      return argv[++i];
    };
    if (s == "-o") a.out = value("-o");
    else if (s == "--depfile") a.depfile = value("--depfile");
    else if (s == "--cpp") a.cpp = value("--cpp");
    else if (s == "-I") a.includes.push_back(value("-I"));
    else if (s.rfind("-I", 0) == 0) a.includes.push_back(s.substr(2));
    else if (s == "-D") a.defines.push_back(value("-D"));
    else if (s.rfind("-D", 0) == 0) a.defines.push_back(s.substr(2));
    else if (!s.empty() && s[0] == '-') Usage("unknown option " + s);
    else if (a.input.empty()) a.input = s;
    else Usage("more than one script given");
  }
  if (a.out.empty() || a.cpp.empty() || a.input.empty()) Usage("-o, --cpp and a script are required");
  return a;
}

// Runs argv without a shell and returns its standard output; false when it
// could not run or did not exit with 0.
bool Run(const std::vector<std::string>& argv, std::string& output) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::fprintf(stderr, "w16rc: error: cannot run %s: %s\n", args[0], std::strerror(errno));
    _exit(127);
  }
  close(fds[1]);
  char buf[65536];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) {
      output.append(buf, size_t(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The prerequisites of a make-style depfile written by the preprocessor.
std::vector<std::string> ReadMakeDeps(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> deps;
  size_t colon = text.find(": ");
  if (colon == std::string::npos) return deps;
  std::string cur;
  for (size_t i = colon + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
      ++i;
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      c = ' ';
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == ' ') {
      cur += ' ';
      ++i;
      continue;
    }
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      if (!cur.empty()) deps.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) deps.push_back(cur);
  return deps;
}

std::string EscapeDep(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  return bool(out);
}

int Compile(const Args& a) {
  std::string tmpOut = a.out + ".tmp";
  std::string cppDeps = a.out + ".cpp.d";
  auto cleanup = [&] {
    std::error_code ec;
    fs::remove(tmpOut, ec);
    fs::remove(cppDeps, ec);
    if (!a.depfile.empty()) fs::remove(a.depfile + ".tmp", ec);
  };
  auto fail = [&](const Location& where, const std::string& text) {
    std::fprintf(stderr, "%s(%d) : error: %s\n", where.file.c_str(), where.line, text.c_str());
    cleanup();
    return 1;
  };
  std::error_code ec;
  if (!fs::is_regular_file(a.input, ec)) return fail({a.input, 1}, "cannot open the script");

  // -P is left out on purpose: the line markers are what let errors and file
  // look-ups refer to the script line and file that holds a statement.
  std::vector<std::string> cmd = {a.cpp, "-E", "-x", "c", "-std=c11", "-DRC_INVOKED", "-MD", "-MF", cppDeps, "-MT", "w16rc"};
  for (const std::string& d : a.includes) cmd.push_back("-I" + d);
  for (const std::string& d : a.defines) cmd.push_back("-D" + d);
  cmd.push_back(a.input);
  std::string text;
  if (!Run(cmd, text)) return fail({a.input, 1}, "the preprocessor failed");

  CompileOptions options{a.input, a.includes};
  std::vector<std::string> deps = ReadMakeDeps(cppDeps);
  std::vector<uint8_t> blob;
  try {
    blob = WriteBlob(CompileScript(text, options, deps));
  } catch (const CompileError& e) {
    return fail(e.where(), e.what());
  } catch (const std::exception& e) {
    return fail({a.input, 1}, e.what());
  }

  if (!WriteFile(tmpOut, std::string(blob.begin(), blob.end()))) return fail({a.input, 1}, "cannot write " + a.out);
  if (!a.depfile.empty()) {
    std::string d = EscapeDep(a.out) + ":";
    std::vector<std::string> listed;
    for (const std::string& dep : deps) {
      if (std::find(listed.begin(), listed.end(), dep) != listed.end()) continue;
      listed.push_back(dep);
      d += " \\\n  " + EscapeDep(dep);
    }
    d += "\n";
    if (!WriteFile(a.depfile + ".tmp", d)) return fail({a.input, 1}, "cannot write " + a.depfile);
    fs::rename(a.depfile + ".tmp", a.depfile, ec);
    if (ec) return fail({a.input, 1}, "cannot write " + a.depfile);
  }
  fs::rename(tmpOut, a.out, ec);
  if (ec) return fail({a.input, 1}, "cannot write " + a.out);
  fs::remove(cppDeps, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Compile(ParseArgs(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "w16rc: error: %s\n", e.what());
    return 1;
  }
}
