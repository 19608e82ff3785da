// Runs a fuzz target without libFuzzer, so that every build's tests exercise it for a few
// seconds: the seed files first, then inputs made from them by a seeded generator (bytes
// flipped, cut, repeated, spliced with another seed or stuffed with bytes the parsers look for).
// The same seed makes the same inputs in the same order; a crash (a signal, an uncaught exception
// or a sanitizer's report) leaves the input that caused it in the working folder as crash-input.
//
//   fuzz_<target>_ci [--seconds N] [--seed S] [SEED FILE OR FOLDER]...

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// The input being run, written out should it crash the process.
std::string fuzzDriverCurrent;

void fuzzDriverKeep() {
  std::ofstream out("crash-input", std::ios::binary);
  out.write(fuzzDriverCurrent.data(), static_cast<std::streamsize>(fuzzDriverCurrent.size()));
}

void fuzzDriverRun(const std::string& input) {
  fuzzDriverCurrent = input;
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string fuzzDriverRead(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes the readers of this project treat specially: separators, quotes, tags, big numbers.
const std::vector<std::string>& fuzzDriverTokens() {
  static const std::vector<std::string> tokens = {
      "\r\n", "\r\n\r\n", "--", ":", ";", "=", "\"", "@", "/", "\\", "{", "}", "<", ">",
      "Content-Length: ", "Content-Type: ", "Transfer-Encoding: chunked", "boundary=",
      "multipart/form-data", "Content-Disposition: form-data; name=\"", "filename=\"",
      "chat.zorvi", "group.chat.zorvi", "messageack", "sys00000100", "msgStatus", "groupchat",
      "normalchat", "disbandGroup", "18446744073709551615", "-1", "\x0D", "\x15", "\xFF\xFF\xFF\x7F",
      std::string("\0", 1), "\x80", "\xC0\x80", "\xE4\xB8\xAD"};
  return tokens;
}

std::string fuzzDriverMutate(const std::vector<std::string>& seeds, std::mt19937_64& random) {
  auto pick = [&](size_t below) {
    return below == 0 ? size_t{0} : static_cast<size_t>(random() % below);
  };
  std::string input = seeds.empty() ? std::string() : seeds[pick(seeds.size())];
  const int steps = 1 + static_cast<int>(pick(8));
  for (int step = 0; step < steps; ++step) {
    const size_t at = pick(input.size() + 1);
    switch (pick(7)) {
      case 0:  // flip a bit
        if (!input.empty()) input[pick(input.size())] ^= static_cast<char>(1u << pick(8));
        break;
      case 1:  // a random byte in
        input.insert(at, 1, static_cast<char>(pick(256)));
        break;
      case 2:  // a stretch out
        input.erase(at, pick(16) + 1);
        break;
      case 3: {  // a stretch repeated
        const std::string piece = input.substr(at, pick(32) + 1);
        input.insert(at, piece);
        break;
      }
      case 4: {  // a token in
        const auto& tokens = fuzzDriverTokens();
        input.insert(at, tokens[pick(tokens.size())]);
        break;
      }
      case 5: {  // spliced with another seed
        if (seeds.empty()) break;
        const std::string& other = seeds[pick(seeds.size())];
        input = input.substr(0, at) + other.substr(pick(other.size() + 1));
        break;
      }
      default:  // cut short
        input.resize(at);
    }
    if (input.size() > 64 * 1024) input.resize(64 * 1024);
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  uint64_t seed = 20261216;
  std::vector<std::string> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--seconds" && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else if (argument == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (fs::is_directory(argument)) {
      for (const auto& entry : fs::directory_iterator(argument))
        if (entry.is_regular_file()) seeds.push_back(fuzzDriverRead(entry.path()));
    } else if (fs::is_regular_file(argument)) {
      seeds.push_back(fuzzDriverRead(argument));
    } else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--seed S] [SEED FILE OR FOLDER]...\n", argv[0]);
      return 2;
    }
  }
  std::set_terminate([] {
    fuzzDriverKeep();
    std::abort();
  });
#if defined(__SANITIZE_ADDRESS__)
  // A sanitizer's report ends the process without a signal.
  __sanitizer_set_death_callback(fuzzDriverKeep);
#endif
  // Every crash keeps its input; the signal's default action follows.
  for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    std::signal(signal, [](int caught) {
      fuzzDriverKeep();
      std::signal(caught, SIG_DFL);
      std::raise(caught);
    });
  }
  for (const std::string& input : seeds) fuzzDriverRun(input);
  fuzzDriverRun("");
  std::mt19937_64 random(seed);
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(seconds));
  uint64_t runs = seeds.size() + 1;
  while (std::chrono::steady_clock::now() < end) {
    for (int i = 0; i < 64; ++i, ++runs) fuzzDriverRun(fuzzDriverMutate(seeds, random));
  }
  std::printf("%llu inputs from %zu seeds (seed %llu), no crash\n",
              static_cast<unsigned long long>(runs), seeds.size(),
              static_cast<unsigned long long>(seed));
  return 0;
}
