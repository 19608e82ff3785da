#pragma once
// Told by a voice file download how it went. Every operation is optional; called on the main
// thread.

#include <string>

namespace io {
struct HttpError;
}

class AudioDownLoader;

class AudioDownLoaderDelegate {
 public:
  virtual ~AudioDownLoaderDelegate() = default;
  // fileDownLoader:downLoadSuccessWithImage: the file's bytes.
  virtual void fileDownLoader(AudioDownLoader& downLoader, const std::string& data) {}
  // fileDownLoader:progress:
  virtual void fileDownLoaderProgress(AudioDownLoader& downLoader, double progress) {}
  // fileDownLoader:failedWithError:
  virtual void fileDownLoaderFailedWithError(AudioDownLoader& downLoader, const io::HttpError& error) {}
};
