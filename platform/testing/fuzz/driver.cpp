// Runs a libFuzzer-style target without libFuzzer: every corpus file first,
// then a bounded number of seeded mutations of them, so that CI fuzzes the
// readers of outside input deterministically with any compiler.
//
//   <target> [--iterations=N] [--seed=S] [--max-len=L] [--max-input-ms=T]
//            <file-or-folder>...
//
// An input that takes longer than T ms (default 2000) fails the run: a
// reader of outside input must never hang on it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Mutate(Bytes& b, const std::vector<Bytes>& corpus, std::mt19937& rng, size_t maxLen) {
  auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
  static const uint8_t kInteresting[] = {0, 1, 0x7F, 0x80, 0xFF, '\n', '\r', '[', ']', '=',
                                         ';', '\\', '/', ':', '.', '"', '*', '?', ' '};
  int rounds = 1 + int(rng() % 4);
  for (int r = 0; r < rounds; ++r) {
    switch (rng() % 7) {
      case 0:  // flip a bit
        if (!b.empty()) b[pick(b.size())] ^= uint8_t(1u << (rng() % 8));
        break;
      case 1:  // set a byte to an interesting value
        if (!b.empty()) b[pick(b.size())] = kInteresting[pick(sizeof kInteresting)];
        break;
      case 2:  // insert a byte
        if (b.size() < maxLen)
          b.insert(b.begin() + long(pick(b.size() + 1)), kInteresting[pick(sizeof kInteresting)]);
        break;
      case 3:  // erase a run
        if (!b.empty()) {
          size_t at = pick(b.size());
          size_t n = 1 + pick(std::min<size_t>(16, b.size() - at));
          b.erase(b.begin() + long(at), b.begin() + long(at + n));
        }
        break;
      case 4:  // duplicate a run
        if (!b.empty() && b.size() < maxLen) {
          size_t at = pick(b.size());
          size_t n = 1 + pick(std::min<size_t>(32, b.size() - at));
          Bytes run(b.begin() + long(at), b.begin() + long(at + n));
          b.insert(b.begin() + long(pick(b.size() + 1)), run.begin(), run.end());
        }
        break;
      case 5:  // splice in part of another input
        if (!corpus.empty()) {
          const Bytes& o = corpus[pick(corpus.size())];
          if (!o.empty()) {
            size_t at = pick(o.size());
            size_t n = 1 + pick(o.size() - at);
            b.insert(b.begin() + long(pick(b.size() + 1)), o.begin() + long(at),
                     o.begin() + long(at + n));
          }
        }
        break;
      case 6:  // random byte
        if (!b.empty()) b[pick(b.size())] = uint8_t(rng());
        break;
    }
  }
  if (b.size() > maxLen) b.resize(maxLen);
}

long gMaxInputMs = 2000;

// Runs one input; false when it took too long.
bool RunOne(const Bytes& b, const char* what, long index) {
  auto start = std::chrono::steady_clock::now();
  LLVMFuzzerTestOneInput(b.data(), b.size());
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start)
                .count();
  if (ms > gMaxInputMs) {
    std::fprintf(stderr, "fuzz driver: %s %ld (%zu bytes) took %lld ms, over %ld ms\n", what,
                 index, b.size(), static_cast<long long>(ms), gMaxInputMs);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long iterations = 1000;
  unsigned seed = 1;
  size_t maxLen = 4096;
  std::vector<Bytes> corpus;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--iterations=", 0) == 0) {
      iterations = std::strtol(a.c_str() + 13, nullptr, 10);
    } else if (a.rfind("--seed=", 0) == 0) {
      seed = unsigned(std::strtoul(a.c_str() + 7, nullptr, 10));
    } else if (a.rfind("--max-input-ms=", 0) == 0) {
      gMaxInputMs = std::strtol(a.c_str() + 15, nullptr, 10);
    } else if (a.rfind("--max-len=", 0) == 0) {
      maxLen = size_t(std::strtoul(a.c_str() + 10, nullptr, 10));
    } else if (std::filesystem::is_directory(a)) {
      std::vector<std::filesystem::path> files;
      for (auto& e : std::filesystem::directory_iterator(a))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());  // deterministic order
      for (auto& f : files) corpus.push_back(ReadFile(f));
    } else if (std::filesystem::is_regular_file(a)) {
      corpus.push_back(ReadFile(a));
    } else {
      std::fprintf(stderr, "fuzz driver: no such corpus '%s'\n", a.c_str());
      return 2;
    }
  }
  if (corpus.empty()) corpus.push_back({});
  for (size_t i = 0; i < corpus.size(); ++i)
    if (!RunOne(corpus[i], "corpus input", long(i))) return 1;
  std::mt19937 rng(seed);
  for (long i = 0; i < iterations; ++i) {
    Bytes b = corpus[rng() % corpus.size()];
    Mutate(b, corpus, rng, maxLen);
    if (!RunOne(b, "mutation", i)) return 1;
  }
  std::printf("fuzz: %zu corpus inputs and %ld mutations ran\n", corpus.size(), iterations);
  return 0;
}
