#pragma once
// One picture of the picture browser: its full address (or a local file under the documents
// folder), the thumbnail address of a picture given by id, and whether a picture (full or a
// reduced strip) is on screen, which saving waits for.

#include <cstdint>
#include <optional>
#include <string>

class BrowserPicture {
 public:
  uint64_t index = 0;
  std::string url;
  std::optional<std::string> smallurl;
  // A file path rather than an address.
  bool isLocal = false;
  bool isLoaded = false;
};
