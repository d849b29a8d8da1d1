// Runs a libFuzzer-style target without libFuzzer: every corpus file first,
// then a bounded number of seeded mutations of them, so that CI fuzzes the
// readers of outside input with any compiler, and any run can be repeated.
//
//   <target> [--iterations=N] [--seed=S] [--max-len=L] [--max-input-ms=T]
//            <file-or-folder>...
//
// The seed is --seed, else W16_FUZZ_SEED (decimal, or hex with 0x), else 1;
// it is printed first, so a failing run says how to repeat it. When
// W16_FUZZ_KEEP names a file, every input is written there before it runs:
// a crash leaves the input that caused it behind; a run that ends well
// removes the file.
//
// An input that takes more than T ms of processor time fails the run: a
// reader of outside input must never hang on it. The default is 2000 ms, three
// times that in a sanitizer build, which runs the same code about that much
// slower; processor time keeps a busy machine from failing a sound input.
#include <algorithm>
#include <cerrno>
#include <ctime>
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

#ifdef W16_SANITIZED
long gMaxInputMs = 6000;
#else
long gMaxInputMs = 2000;
#endif

// Where each input is written before it runs; empty when nowhere.
std::string gKeep;

void Keep(const Bytes& b) {
  if (gKeep.empty()) return;
  std::ofstream out(gKeep, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "fuzz driver: cannot write the input to '%s'\n", gKeep.c_str());
    std::exit(2);
  }
}

// A seed as W16_FUZZ_SEED or --seed gives it: a whole number of at most 32
// bits, decimal or hex with 0x.
bool ParseSeed(const char* text, unsigned& seed) {
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 0);
  if (errno || end == text || *end || *text == '-' || v > 0xFFFFFFFFull) return false;
  seed = unsigned(v);
  return true;
}

// Runs one input; false when it took too long.
bool RunOne(const Bytes& b, const char* what, long index) {
  Keep(b);
  std::clock_t start = std::clock();
  LLVMFuzzerTestOneInput(b.data(), b.size());
  long long ms = static_cast<long long>(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
  if (ms > gMaxInputMs) {
    std::fprintf(stderr, "fuzz driver: %s %ld (%zu bytes) took %lld ms, over %ld ms\n", what,
                 index, b.size(), ms, gMaxInputMs);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = 1;
  const char* seedFrom = "default";
  if (const char* env = std::getenv("W16_FUZZ_SEED"); env && *env) {
    if (!ParseSeed(env, seed)) {
      std::fprintf(stderr, "fuzz driver: W16_FUZZ_SEED '%s' is not a 32-bit number\n", env);
      return 2;
    }
    seedFrom = "W16_FUZZ_SEED";
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seed=", 7) != 0) continue;
    if (!ParseSeed(argv[i] + 7, seed)) {
      std::fprintf(stderr, "fuzz driver: seed '%s' is not a 32-bit number\n", argv[i] + 7);
      return 2;
    }
    seedFrom = "--seed";
  }
  std::printf("fuzz driver: seed %u (from %s); W16_FUZZ_SEED=%u repeats this run\n", seed, seedFrom,
              seed);
  if (const char* keep = std::getenv("W16_FUZZ_KEEP"); keep && *keep) {
    gKeep = keep;
    std::printf("fuzz driver: each input is written to '%s' before it runs\n", keep);
  }
  std::fflush(stdout);

  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long iterations = 1000;
  size_t maxLen = 4096;
  std::vector<Bytes> corpus;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--iterations=", 0) == 0) {
      iterations = std::strtol(a.c_str() + 13, nullptr, 10);
    } else if (a.rfind("--seed=", 0) == 0) {
      // Read above, before anything runs.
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
  if (!gKeep.empty()) std::remove(gKeep.c_str());
  std::printf("fuzz: %zu corpus inputs and %ld mutations ran (seed %u)\n", corpus.size(),
              iterations, seed);
  return 0;
}
