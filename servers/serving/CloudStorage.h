#pragma once
// The stand-in cloud storage: an upload host and a download address on one loopback port.
//   POST /                      the multipart form upload the program's uploader sends (fields
//                               "token", "key", "file"): the token must be one request "222"
//                               issued and still good, and stores one file: the key of its first
//                               upload is its only key. The file is kept under its key. Answers
//                               {"key", "hash"}, or {"error"} with the service's status.
//   GET  /<key>                 the file as it was uploaded, or the one range of its bytes a Range
//                               header asks ("bytes=a-b", "bytes=a-", "bytes=-n"; 206 with its
//                               Content-Range, 416 when no byte of the file lies in it); any other
//                               Range header, or one with If-Range, is passed over
//   GET  /<key>?imageView2/<mode>/w/<w>/h/<h>
//                               the picture at that size (mode 1: cropped to exactly w × h;
//                               mode 3: covering w × h; other modes: inside w × h, never larger);
//                               no side beyond kMaxPictureSide, of the result or of any picture
//                               made on the way, and pictures larger than that are not resized.
//                               Sizes made lately are kept and served again.
//   POST /<key>?imageInfo       {"size", "format", "width", "height", "colorModel"}
// Keys are checked as names: letters, digits, ".", "_" and "-" in "/"-separated parts, none of
// them "." or "..", so no file lies outside the storage folder. Files and sizes are bounded, and
// so are the bytes of a user whose session asked for the token; tokens asked without a session,
// and the bytes stored with them, are bounded per address and hour. Only JPEG, PNG and GIF
// pictures are resized, each decoded within a time. Requests are answered on several threads, so
// that a slow picture holds up no other download.
// Files live in "cloud/" in the state folder, their records in the stand-ins' store.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "serving/CloudPictureCache.h"
#include "serving/RequestBudget.h"

namespace serving {

class LoopbackHttpServer;
class ServingStore;
struct HttpAnswer;
struct HttpRequestRecord;

class CloudStorage {
 public:
  static constexpr size_t kMaxFileSize = 20 * 1024 * 1024;
  static constexpr size_t kMaxKeyLength = 200;
  // The parts of a key at most (its folders and its name).
  static constexpr int kMaxKeyParts = 8;
  // Tokens asked with a session that stored no file yet, per user at once.
  static constexpr int64_t kUnusedTokensPerUser = 64;
  // The largest width or height of a resized picture, of any picture made on the way, and of a
  // kept picture that may be resized.
  static constexpr int kMaxPictureSide = 4096;
  // The bytes the files of one user may take together (their tokens asked with his session).
  static constexpr int64_t kMaxBytesPerUser = 256 * 1024 * 1024;
  // How long an unused token stays good.
  static constexpr std::chrono::seconds kTokenLife{3600};
  // How long the answer to "222" says a token may be used again: not at all, since a token stores
  // one file; the program then asks for a token for each upload.
  static constexpr int64_t kTokenReuseSeconds = 0;
  // Threads that answer requests.
  static constexpr int kHandlerThreads = 4;
  // Tokens asked without a session, and the bytes stored with them, per address in an hour.
  static constexpr int64_t kAnonymousTokensPerHour = 60;
  static constexpr int64_t kAnonymousBytesPerHour = 64 * 1024 * 1024;
  // The time one picture may take to decode before its resizing is given up.
  static constexpr std::chrono::milliseconds kPictureTime{5000};

  // The time a new connection has to send its request's head before it is closed.
  static constexpr std::chrono::milliseconds kHeadTime{5000};
  // What the uploads still on their way may hold together: four of the largest.
  static constexpr size_t kHeldUploadBytes = 4 * (kMaxFileSize + 64 * 1024);

  // Listens on 127.0.0.1:port (0: a port the system chooses); throws std::system_error when the
  // port cannot be taken. `maxConnections`: 0 for the process's descriptor share; `headTime`: 0
  // for kHeadTime.
  explicit CloudStorage(ServingStore& store, uint16_t port = 0, size_t maxConnections = 0,
                        std::chrono::milliseconds headTime = std::chrono::milliseconds(0));
  ~CloudStorage();
  CloudStorage(const CloudStorage&) = delete;
  CloudStorage& operator=(const CloudStorage&) = delete;

  uint16_t port() const;
  // "http://127.0.0.1:<port>": what ZORVI_UPLOAD_HOST names.
  std::string uploadHost() const;
  // "http://127.0.0.1:<port>/": what ZORVI_CLOUD_DOWNLOAD_URL names.
  std::string downloadUrl() const;

  // A new upload token for one file, good for kTokenLife and kept only as a digest; its file
  // counts to the user's bytes when a user is given, else to the address's. "" when it could not
  // be kept, or the address had its anonymous tokens of the hour.
  std::string issueToken(const std::string& userId = "", const std::string& address = "");
  // For tests and small machines: the bytes one user's files may take, the tokens and bytes
  // of one address without a session in an hour, and the time a picture may take to decode.
  void setMaxBytesPerUser(int64_t bytes) { maxBytesPerUser_ = bytes; }
  void setAnonymousBounds(int64_t tokensPerHour, int64_t bytesPerHour);
  void setPictureTime(std::chrono::milliseconds time) { pictureTime_ = time; }
  // For tests of a program cut off from the network: while false, every connection is closed
  // before its request is read.
  void setReachable(bool reachable);
  // For tests of an upload still on its way: each upload's answer is written that many seconds of
  // the process clock after it was made (0, the default: at once).
  void setUploadAnswerDelay(double seconds) { uploadAnswerDelay_ = seconds; }
  // Answers made and held back until the process clock reaches their time.
  int answersWaitingForTheirTime() const;
  // Of those, the ones a client still waits for (one that gave up on its upload awaits nothing).
  int answersStillAwaited() const;
  // Pictures resized so far (a size served again from the kept ones is not counted).
  int64_t picturesMade() const { return picturesMade_; }
  // Whether the key may name a file of the storage.
  static bool isSafeKey(const std::string& key);
  // The bytes kept under the key.
  std::optional<std::string> file(const std::string& key);
  // Keeps bytes under a key as an upload would (for the demo world's pictures); false when the
  // key is not a name or the bytes are too large. `userId`: whose bytes they count to.
  bool put(const std::string& key, const std::string& bytes, const std::string& userId = "");

 private:
  HttpAnswer respond(const HttpRequestRecord& record);
  HttpAnswer upload(const HttpRequestRecord& record);
  // `range`: the Range header of a GET ("" for none).
  HttpAnswer download(const std::string& key, const std::string& query, bool post,
                      const std::string& range);
  HttpAnswer resized(const std::string& key, const std::filesystem::path& path,
                     const std::string& query);
  std::filesystem::path pathOf(const std::string& key) const;

  ServingStore& store_;
  std::filesystem::path folder_;
  std::atomic<int64_t> maxBytesPerUser_{kMaxBytesPerUser};
  std::atomic<int64_t> picturesMade_{0};
  std::atomic<double> uploadAnswerDelay_{0};
  std::atomic<std::chrono::milliseconds> pictureTime_{kPictureTime};
  RequestBudget anonymousTokens_{kAnonymousTokensPerHour, 3600};
  RequestBudget anonymousBytes_{kAnonymousBytesPerHour, 3600};
  CloudPictureCache sizes_;
  // Uploads one at a time: a key's first file, a token's one key and a user's bytes are checked
  // and taken together.
  std::mutex uploadMutex_;
  // Last: it goes first, so no request is answered by a half-destroyed storage.
  std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace serving
