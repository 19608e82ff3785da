// Fuzzes the reading walk of voice files: whatever the bytes, the walk ends without a crash,
// decodes whole frames only (320 bytes each) and never more than its limit of samples.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "base/Log.h"
#include "messages/voice/Decapsulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    base::log::setLevel(base::log::Level::Off);
    return true;
  }();
  (void)quiet;
  auto reader = std::make_shared<Decapsulator>("/nonexistent/fuzz.spx");
  reader->setIsPlaying(true);
  const size_t made =
      reader->convertOggToPCMWithData(std::string_view(reinterpret_cast<const char*>(data), size));
  if (made % 320 != 0 || made > Decapsulator::kMaxSampleBytes) std::abort();
  if (size > Decapsulator::kMaxFileBytes && made != 0) std::abort();
  return 0;
}
