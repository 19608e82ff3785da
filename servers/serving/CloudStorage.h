#pragma once
// The stand-in cloud storage: an upload host and a download address on one loopback port.
//   POST /                      the multipart form upload the program's uploader sends (fields
//                               "token", "key", "file"): the token must be one request "222"
//                               issued and still good; the file is kept under its key. Answers
//                               {"key", "hash"}, or {"error"} with the service's status.
//   GET  /<key>                 the file as it was uploaded
//   GET  /<key>?imageView2/<mode>/w/<w>/h/<h>
//                               the picture at that size (mode 1: cropped to exactly w × h;
//                               mode 3: covering w × h; other modes: inside w × h, never larger)
//   POST /<key>?imageInfo       {"size", "format", "width", "height", "colorModel"}
// Keys are checked as names: letters, digits, ".", "_" and "-" in "/"-separated parts, none of
// them "." or "..", so no file lies outside the storage folder. Files and sizes are bounded.
// Files live in "cloud/" in the state folder, their records in the stand-ins' store.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace serving {

class LoopbackHttpServer;
class ServingStore;
struct HttpAnswer;
struct HttpRequestRecord;

class CloudStorage {
 public:
  static constexpr size_t kMaxFileSize = 20 * 1024 * 1024;
  static constexpr size_t kMaxKeyLength = 200;
  // The largest width or height a resized picture may ask for, and the largest picture kept
  // files may be decoded at.
  static constexpr int kMaxPictureSide = 4096;
  static constexpr int kMaxDecodedSide = 10000;
  static constexpr std::chrono::seconds kTokenLife{3600};

  struct UploadToken {
    std::string token;
    int64_t seconds = 0;
  };

  // Listens on 127.0.0.1:port (0: a port the system chooses); throws std::system_error when the
  // port cannot be taken.
  explicit CloudStorage(ServingStore& store, uint16_t port = 0);
  ~CloudStorage();
  CloudStorage(const CloudStorage&) = delete;
  CloudStorage& operator=(const CloudStorage&) = delete;

  uint16_t port() const;
  // "http://127.0.0.1:<port>": what ZORVI_UPLOAD_HOST names.
  std::string uploadHost() const;
  // "http://127.0.0.1:<port>/": what ZORVI_CLOUD_DOWNLOAD_URL names.
  std::string downloadUrl() const;

  // A new upload token, good for kTokenLife; kept only as a digest.
  UploadToken issueToken();
  // Whether the key may name a file of the storage.
  static bool isSafeKey(const std::string& key);
  // The bytes kept under the key.
  std::optional<std::string> file(const std::string& key);
  // Keeps bytes under a key as an upload would (for the demo world's pictures); false when the
  // key is not a name or the bytes are too large.
  bool put(const std::string& key, const std::string& bytes);

 private:
  HttpAnswer respond(const HttpRequestRecord& record);
  HttpAnswer upload(const HttpRequestRecord& record);
  HttpAnswer download(const std::string& key, const std::string& query, bool post);
  bool tokenIsGood(const std::string& token);
  std::filesystem::path pathOf(const std::string& key) const;

  ServingStore& store_;
  std::filesystem::path folder_;
  // Last: it goes first, so no request is answered by a half-destroyed storage.
  std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace serving
