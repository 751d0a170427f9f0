// Stand-alone driver for the fuzz targets when libFuzzer is not at hand (g++,
// or clang without QUORVEL_LIBFUZZER). It replays every seed of the corpus
// folder given on the command line, then feeds a bounded, reproducible series
// of mutations of those seeds (QUORVEL_FUZZ_RUNS, the build's count, unless
// the environment variable of that name gives another), so each run of the
// sanitizer build exercises the reader with hostile input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  // The seeds in the order of their names: a folder lists its files in an
  // order of the file system's own, and the series of mutations below picks
  // seeds by index, so every machine and build must see them alike.
  std::vector<std::filesystem::path> paths;
  if (argc > 1 && std::filesystem::is_directory(argv[1]))
    for (const auto& e : std::filesystem::directory_iterator(argv[1]))
      if (e.is_regular_file()) paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> seeds;
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (seeds.empty()) seeds.emplace_back();
  for (const auto& s : seeds) LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());

  long runs = QUORVEL_FUZZ_RUNS;
  if (const char* r = std::getenv("QUORVEL_FUZZ_RUNS")) runs = std::strtol(r, nullptr, 10);
  std::mt19937_64 rng(12345);
  for (long i = 0; i < runs; ++i) {
    std::string s = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < edits; ++k) {
      switch (rng() % 6) {
        case 0:  // flip a byte
          if (!s.empty()) {
            const char c = static_cast<char>(rng());
            s[rng() % s.size()] = c;
          }
          break;
        case 1:  // cut the tail
          if (!s.empty()) s.resize(rng() % s.size());
          break;
        case 2: {  // insert random bytes
          // Each draw in a statement of its own: the order in which a call's
          // arguments are worked out is the compiler's, and the series must
          // be the same whichever compiler built the target.
          const std::size_t at = s.empty() ? 0 : rng() % s.size();
          const std::size_t n = 1 + rng() % 16;
          const char c = static_cast<char>(rng());
          s.insert(at, std::string(n, c));
          break;
        }
        case 3:  // duplicate a slice
          if (s.size() > 2) {
            const size_t a = rng() % s.size(), n = rng() % (s.size() - a);
            const size_t at = rng() % s.size();
            s.insert(at, s.substr(a, n));
          }
          break;
        case 4:  // write an extreme number
          if (s.size() >= 4) {
            size_t a = rng() % (s.size() - 3);
            const char* v[] = {"\xff\xff\xff\x7f", "\x00\x00\x00\x80", "\xff\xff\xff\xff", "\x00\x00\x00\x00"};
            s.replace(a, 4, v[rng() % 4], 4);
          }
          break;
        default:  // swap in a digit or separator
          if (!s.empty()) {
            const char c = "0123456789-.,\t\r\nE"[rng() % 17];
            s[rng() % s.size()] = c;
          }
      }
      if (s.size() > (1u << 20)) s.resize(1u << 20);
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  std::printf("fuzz: %zu seeds, %ld mutated inputs, no failure\n", seeds.size(), runs);
  return 0;
}
