/*
 * Runs HTTP requests through libcurl on one background thread and reports their outcomes on the
 * client's callback queue. An HttpClient method puts the request, settings and blocks into a Core,
 * and launch() wraps it in a Transfer for the Engine. The Engine collects the body in memory or in
 * a part file, turns the result into an Outcome and posts Core::deliver(). Cancelling and the idle
 * time-out set a flag in the Core, then ask the Engine to end the transfer; deliver() reads the
 * flags last, so they win over an answer already on its way.
 */
#include "io/HttpClient.h"

#include <curl/curl.h>
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "base/Folders.h"
#include "base/Queue.h"
#include "base/ThreadName.h"
#include "io/IdleTimeout.h"

namespace io {

namespace {

namespace fs = std::filesystem;

// Json keeps the body in memory and parses it, and serves uploads too; Download writes the body to
// a file and leaves it unparsed.
enum class Kind { Json, Download };

// Started transfers whose outcome is not queued yet (HttpClient::transfersInFlight).
std::atomic<size_t> gTransfersInFlight{0};

// What an operation copies from its client when it starts.
struct Settings {
  // Not owned: the queue must still exist when the outcome is posted to it.
  base::Queue* queue = nullptr;
  double timeoutSeconds = HttpClient::kDefaultTimeoutInterval;
  std::set<std::string> acceptableContentTypes;
  bool allowsFragments = false;
  size_t maxAnswerBytes = HttpClient::kDefaultMaxAnswerBytes;
};

std::string lowerCase(std::string text) {
  // The character goes in as unsigned because tolower() is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// "text/html; charset=GBK" -> {"text/html", "gbk"}.
std::pair<std::string, std::string> splitContentType(const std::string& header) {
  // Without a semicolon, substr() up to npos takes the whole header as the type. For
  // application/json; charset="UTF-8"; x=1 the parameter text is lowered, cut at the next
  // semicolon and stripped of its quotes, which leaves utf-8.
  const auto semicolon = header.find(';');
  std::string mime = lowerCase(trimmed(header.substr(0, semicolon)));
  std::string charset;
  if (semicolon != std::string::npos) {
    const std::string params = lowerCase(header.substr(semicolon + 1));
    const auto at = params.find("charset=");
    if (at != std::string::npos) {
      charset = params.substr(at + 8);
      charset = trimmed(charset.substr(0, charset.find(';')));
      if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"')
        charset = charset.substr(1, charset.size() - 2);
    }
  }
  return {mime, charset};
}

// The bytes as UTF-8, from the declared character set; nullopt when it is unknown or the bytes
// are not in it.
std::optional<std::string> toUtf8(const std::string& bytes, const std::string& charset) {
  // With no declared character set, the bytes are taken as UTF-8 and passed on without conversion.
  if (charset.empty() || charset == "utf-8" || charset == "utf8") return bytes;
  iconv_t converter = iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::string input = bytes;
  char* in = input.data();
  size_t inLeft = input.size();
  char buffer[4096];
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    // E2BIG only means that the 4096-byte buffer is full: what was converted is already appended,
    // and iconv() has moved the input on, so the loop carries on from there. Other errors, such as
    // a character cut off at the end, fail the whole text.
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(converter);
  if (!ok) return std::nullopt;
  return out;
}

// Groups libcurl's results into the few kinds a caller can act on. A write error also arises when
// writeBody() refuses data, which is why completed() looks at tooLarge before it comes here.
HttpErrorCode errorCodeOf(CURLcode result) {
  switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpErrorCode::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpErrorCode::TimedOut;
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
      return HttpErrorCode::FileError;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpErrorCode::BadAddress;
    default:
      return HttpErrorCode::NetworkError;
  }
}

struct Outcome {
  std::optional<HttpError> error;
  base::Json answer;
};

}  // namespace

// The state that an operation, its transfer and its queued callbacks share. The request, settings,
// form parts and blocks are set before launch() and then read by the engine thread without a lock,
// so they must not change while the transfer runs.
class HttpOperation::Core : public std::enable_shared_from_this<HttpOperation::Core> {
 public:
  Core(Kind kind, HttpRequest request, Settings settings)
      : kind_(kind), request_(std::move(request)), settings_(std::move(settings)) {}

  Kind kind_;
  HttpRequest request_;
  Settings settings_;
  std::vector<FormField> fields_;
  std::optional<FormFile> file_;
  fs::path destination_;

  HttpClient::Success success_;
  HttpClient::Failure failure_;
  HttpClient::Progress progress_;
  HttpClient::DownloadCompletion downloadCompletion_;

  // Guards the fields from name_ to responseString_, which the caller's threads, the engine thread
  // and the callback queue all use. It is not held while a block runs.
  mutable std::mutex mutex_;
  std::string name_;
  bool cancelled_ = false;
  // Its time-out ran out: whatever the transfer reaches, it fails with TimedOut.
  bool timedOut_ = false;
  double timedOutAfter_ = 0;
  // Set as deliver() begins, before the blocks run, so isFinished() is already true inside them.
  bool delivered_ = false;
  int statusCode_ = 0;
  std::string contentType_;
  std::string responseString_;

  void cancel();
  // The time-out ran out after that many seconds without progress.
  void timeOut(double seconds);
  void postProgress(const HttpOperationRef& operation, int64_t done, int64_t total);
  // Runs on the callback queue: calls exactly one block, once.
  void deliver(const HttpOperationRef& operation, Outcome outcome);
};

namespace {

// One running transfer on the engine's thread.
struct Transfer {
  HttpOperationRef operation;
  std::shared_ptr<HttpOperation::Core> core;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_mime* mime = nullptr;
  std::FILE* file = nullptr;
  fs::path partPath;
  std::string received;
  // The answer passed the client's bound and was stopped.
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
  // Seconds without progress on the connection, on the process clock, from the start.
  std::unique_ptr<IdleTimeout> timeout;
  // -2 cannot come from onProgress(), where the bytes done start at 0 and an unknown total is -1,
  // so the first call always counts as a change.
  int64_t lastDone = -2;
  int64_t lastTotal = -2;
  int64_t seenDown = 0;
  int64_t seenUp = 0;

  // The easy handle goes first because it still refers to the form and the header list.
  ~Transfer() {
    if (timeout) timeout->cancel();
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
    if (file) std::fclose(file);
  }

  double timeoutSeconds() const {
    return core->request_.timeoutSeconds.value_or(core->settings_.timeoutSeconds);
  }
  void noteActivity() {
    if (timeout) timeout->noteActivity();
  }
};

// libcurl takes a return value other than the byte count as a failure and ends the transfer with a
// write error; both refusals below rely on that.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  transfer->noteActivity();
  if (transfer->core->kind_ == Kind::Download) {
    if (!transfer->file) {
      // Private from its creation, as every file the program writes.
      transfer->file = base::openPrivateStream(transfer->partPath);
      if (!transfer->file) return 0;
    }
    return std::fwrite(data, 1, bytes, transfer->file);
  }
  // Compares with the room left rather than adding up, so a huge chunk cannot overflow the sum.
  // The room cannot go below zero, as received grows only within the bound. With a bound of 100
  // and 90 bytes held, a chunk of 10 fits and one of 11 stops the transfer.
  if (bytes > transfer->core->settings_.maxAnswerBytes - transfer->received.size()) {
    // Stops the transfer: the answer will not be held in memory.
    transfer->tooLarge = true;
    return 0;
  }
  transfer->received.append(data, bytes);
  return bytes;
}

// Headers count as progress for the time-out, but their content is not kept; returning the full
// size lets the transfer go on.
size_t readHeader(char* data, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->noteActivity();
  return size * count;
}

int onProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
               curl_off_t upNow) {
  auto* transfer = static_cast<Transfer*>(user);
  // libcurl calls this even when nothing moves, so only a changed byte count may restart the idle
  // time-out.
  if (downNow != transfer->seenDown || upNow != transfer->seenUp) {
    transfer->seenDown = downNow;
    transfer->seenUp = upNow;
    transfer->noteActivity();
  }
  if (!transfer->core->progress_) return 0;
  const bool isDownload = transfer->core->kind_ == Kind::Download;
  const int64_t done = isDownload ? downNow : upNow;
  // libcurl gives 0 for a size it does not know; the progress block gets -1 instead.
  const int64_t total = isDownload ? (downTotal > 0 ? downTotal : -1) : (upTotal > 0 ? upTotal : -1);
  if (done == transfer->lastDone && total == transfer->lastTotal) return 0;
  transfer->lastDone = done;
  transfer->lastTotal = total;
  transfer->core->postProgress(transfer->operation, done, total);
  return 0;
}

// Runs libcurl's multi interface on a thread of its own from first use until the process exits.
class Engine {
 public:
  static constexpr int kLongestPollMs = 1000;

  static Engine& instance() {
    // Never destroyed: operations may still finish while statics are torn down at exit.
    static Engine* engine = [] {
      // The constructor runs once, under the static's guard, which also keeps curl_global_init()
      // to a single call. The exit handler stops the thread but leaves the object in place.
      auto* made = new Engine;
      std::atexit([] { Engine::instance().stop(); });
      return made;
    }();
    return *engine;
  }

  void add(std::shared_ptr<Transfer> transfer) {
    {
      // The time-out is started under the lock that stop() also needs. Even if it fires at once,
      // its stop can be queued only after the transfer has been added.
      std::lock_guard lock(mutex_);
      // Started once the transfer is queued: a time-out that runs out at once comes after it.
      if (transfer->timeout) transfer->timeout->start();
      pendingAdds_.push_back(std::move(transfer));
    }
    // A wake-up sent while the engine is not polling makes its next poll return at once, so work
    // queued between the swap and the poll does not have to wait.
    curl_multi_wakeup(multi_);
  }

  // Ends the operation's transfer with that outcome (cancelled, timed out), unless it ended.
  void stop(std::shared_ptr<HttpOperation::Core> core, HttpError error) {
    {
      std::lock_guard lock(mutex_);
      pendingStops_.emplace_back(std::move(core), std::move(error));
    }
    curl_multi_wakeup(multi_);
  }

 private:
  Engine() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    thread_ = std::thread([this] {
      base::nameThisThread("io.http");
      run();
    });
  }

  void stop() {
    stopping_ = true;
    curl_multi_wakeup(multi_);
    // When exit() is called on the engine's own thread, it cannot join itself and is detached
    // instead.
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else if (thread_.joinable()) {
      thread_.join();
    }
  }

  // Each round begins new transfers, ends those asked to stop, lets libcurl work, collects the
  // finished ones and then sleeps. Transfers still running when the loop ends get no outcome.
  void run() {
    while (!stopping_) {
      std::vector<std::shared_ptr<Transfer>> adds;
      std::vector<std::pair<std::shared_ptr<HttpOperation::Core>, HttpError>> stops;
      {
        std::lock_guard lock(mutex_);
        // Both lists are taken under one lock and the adds are handled first, so a stop finds its
        // transfer in running_ even when both came in the same round. A stop for a transfer that
        // has already ended matches nothing and is dropped.
        adds.swap(pendingAdds_);
        stops.swap(pendingStops_);
      }
      for (auto& transfer : adds) begin(std::move(transfer));
      for (auto& [core, error] : stops) {
        for (auto& [easy, transfer] : running_) {
          if (transfer->core == core) {
            finish(easy, Outcome{std::move(error), nullptr});
            break;
          }
        }
      }

      int stillRunning = 0;
      curl_multi_perform(multi_, &stillRunning);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        // The handle and result are passed by value because the message does not survive the
        // removal of the handle in finish().
        if (message->msg == CURLMSG_DONE) completed(message->easy_handle, message->data.result);
      }

      // Woken by new work, a cancel or a time-out; libcurl's own timers shorten the wait.
      curl_multi_poll(multi_, nullptr, 0, kLongestPollMs, nullptr);
    }
  }

  void begin(std::shared_ptr<Transfer> transfer) {
    // A transfer that fails here was not added to the multi handle, so it is posted directly
    // instead of going through finish().
    if (auto error = setUp(*transfer)) {
      post(transfer, Outcome{std::move(error), nullptr});
      return;
    }
    curl_multi_add_handle(multi_, transfer->easy);
    running_.emplace(transfer->easy, std::move(transfer));
  }

  std::optional<HttpError> setUp(Transfer& transfer) {
    const auto& core = *transfer.core;
    const auto& request = core.request_;
    // Matches the start of the address exactly, so a scheme in capitals is refused as well.
    // Checking here gives the caller BadAddress before a handle is made.
    if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0)
      return HttpError{HttpErrorCode::BadAddress, 0, "not an http(s) address: " + request.url};
    if (core.file_) {
      std::error_code error;
      if (!fs::is_regular_file(core.file_->path, error))
        return HttpError{HttpErrorCode::FileError, 0,
                         "no file to upload at " + core.file_->path.string()};
    }
    CURL* easy = transfer.easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Loopback never goes through a proxy the environment may name.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // libcurl keeps bare pointers to this buffer, the header list and the Transfer itself, so the
    // Transfer must stay at its address until the handle is cleaned up; running_ holds it by
    // shared pointer.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);

    for (const auto& [name, value] : request.headers)
      transfer.headers = curl_slist_append(transfer.headers, (name + ": " + value).c_str());
    // Bodies go at once, without waiting for a "100 Continue".
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);

    // A file makes this a multipart form, whatever the request's method and body say. The plain
    // fields go first and the file last.
    if (core.file_) {
      transfer.mime = curl_mime_init(easy);
      for (const auto& field : core.fields_) {
        curl_mimepart* part = curl_mime_addpart(transfer.mime);
        curl_mime_name(part, field.name.c_str());
        curl_mime_data(part, field.value.data(), field.value.size());
      }
      curl_mimepart* part = curl_mime_addpart(transfer.mime);
      curl_mime_name(part, core.file_->fieldName.c_str());
      if (curl_mime_filedata(part, core.file_->path.c_str()) != CURLE_OK)
        return HttpError{HttpErrorCode::FileError, 0,
                         "cannot read " + core.file_->path.string()};
      const std::string fileName = core.file_->fileName.empty()
                                       ? core.file_->path.filename().string()
                                       : core.file_->fileName;
      // Set after curl_mime_filedata(), which puts in a name of its own taken from the path.
      curl_mime_filename(part, fileName.c_str());
      curl_mime_type(part, core.file_->contentType.c_str());
      curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.mime);
    } else if (request.method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
      if (request.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
      } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      }
      // The size must be set before the body: COPYPOSTFIELDS copies that many bytes at once, and
      // without it would stop at the first zero byte.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }
    if (core.kind_ == Kind::Download) {
      // The body goes to a file next to the destination, so the final rename stays within one
      // folder and an unfinished download does not appear under the real name. For a.zip this is
      // a.zip.download.
      transfer.partPath = core.destination_;
      transfer.partPath += ".download";
    }
    return std::nullopt;
  }

  // Turns libcurl's result into an Outcome, testing in order: bound passed, transfer failed,
  // status outside 200 to 299, and then the body. Redirects are not followed, so a 302 ends as
  // BadStatus.
  void completed(CURL* easy, CURLcode result) {
    auto& transfer = *running_.at(easy);
    auto& core = *transfer.core;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const char* contentTypeHeader = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentTypeHeader);
    const auto [mime, charset] = splitContentType(contentTypeHeader ? contentTypeHeader : "");
    std::string text;
    if (core.kind_ == Kind::Json) text = toUtf8(transfer.received, charset).value_or("");
    {
      // Stored before the outcome is posted, so the blocks can read the status and text of a
      // failed request too. A transfer ended by a cancel or time-out does not come through here,
      // and its status stays 0.
      std::lock_guard lock(core.mutex_);
      core.statusCode_ = static_cast<int>(status);
      core.contentType_ = mime;
      core.responseString_ = text;
    }

    Outcome outcome;
    if (transfer.tooLarge) {
      outcome.error = HttpError{HttpErrorCode::AnswerTooLarge, static_cast<int>(status),
                                "the answer passed " +
                                    std::to_string(core.settings_.maxAnswerBytes) + " bytes"};
    } else if (result != CURLE_OK) {
      // The buffer holds libcurl's detailed message when there is one; otherwise the general text
      // for the code is used.
      std::string detail = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
      outcome.error = HttpError{errorCodeOf(result), 0, std::move(detail)};
    } else if (status < 200 || status > 299) {
      outcome.error = HttpError{HttpErrorCode::BadStatus, static_cast<int>(status),
                                "HTTP status " + std::to_string(status)};
    } else if (core.kind_ == Kind::Download) {
      outcome = finishDownload(transfer);
    } else if (!transfer.received.empty()) {
      // The type is checked only when there is a body, so an empty answer succeeds without one.
      // The match is exact, on the lowered type without its parameters.
      if (!core.settings_.acceptableContentTypes.contains(mime)) {
        outcome.error = HttpError{HttpErrorCode::UnacceptableContentType, static_cast<int>(status),
                                  "unacceptable content type: " +
                                      (mime.empty() ? std::string("(none)") : mime)};
      } else {
        base::JsonParseError parseError = base::JsonParseError::Invalid;
        // Only nesting that is too deep becomes an error here. Other text that does not parse
        // leaves the outcome without an error, and the success block gets an answer that was not
        // filled in.
        if (auto parsed = base::parseJson(text, core.settings_.allowsFragments, &parseError)) {
          outcome.answer = std::move(*parsed);
        } else if (parseError == base::JsonParseError::TooDeep) {
          outcome.error = HttpError{HttpErrorCode::AnswerTooDeep, static_cast<int>(status),
                                    "the answer nests deeper than " +
                                        std::to_string(base::kMaxJsonDepth) + " levels"};
        }
      }
    }
    if (!outcome.error && core.progress_) {
      // The last bytes may have gone without a progress call: the caller always sees the whole.
      curl_off_t moved = 0;
      curl_easy_getinfo(easy,
                        core.kind_ == Kind::Download ? CURLINFO_SIZE_DOWNLOAD_T
                                                     : CURLINFO_SIZE_UPLOAD_T,
                        &moved);
      // If the size was unknown, the last call may have said 500 of -1; this one says 500 of 500.
      // It must be posted before finish(), since postProgress() drops calls that run after
      // delivery.
      if (transfer.lastDone != moved || transfer.lastTotal != moved)
        core.postProgress(transfer.operation, moved, moved);
    }
    finish(easy, std::move(outcome));
  }

  Outcome finishDownload(Transfer& transfer) {
    const auto& destination = transfer.core->destination_;
    if (!transfer.file) {
      // An empty answer: an empty file.
      transfer.file = base::openPrivateStream(transfer.partPath);
    }
    // Buffered bytes may be written only on closing, so a full disk can show up here; the rename
    // waits for a clean close.
    const bool closed = transfer.file && std::fclose(transfer.file) == 0;
    transfer.file = nullptr;
    std::error_code error;
    if (closed) fs::rename(transfer.partPath, destination, error);
    if (!closed || error)
      return Outcome{HttpError{HttpErrorCode::FileError, 0, "cannot write " + destination.string()},
                     nullptr};
    return {};
  }

  // Takes the transfer off the multi handle and delivers the outcome.
  void finish(CURL* easy, Outcome outcome) {
    // Taking the node out of the map keeps the Transfer alive in this function while its handle
    // leaves the multi handle, which must happen before the destructor cleans the handle up.
    auto node = running_.extract(easy);
    auto transfer = std::move(node.mapped());
    curl_multi_remove_handle(multi_, easy);
    if (transfer->file) {
      std::fclose(transfer->file);
      transfer->file = nullptr;
    }
    // Removes what a failed, cancelled or timed-out download has left behind. For other transfers
    // partPath is empty, and a file that was not created yet is no error.
    if (outcome.error && !transfer->partPath.empty()) {
      std::error_code ignored;
      fs::remove(transfer->partPath, ignored);
    }
    post(transfer, std::move(outcome));
  }

  // The one way out for a transfer, from begin() or finish(), so the count that launch() raised
  // falls once. When transfersInFlight() reads 0, the deliveries are queued, though their blocks
  // may not have run yet.
  void post(const std::shared_ptr<Transfer>& transfer, Outcome outcome) {
    if (transfer->timeout) transfer->timeout->cancel();
    auto core = transfer->core;
    auto operation = transfer->operation;
    core->settings_.queue->async([core, operation, outcome = std::move(outcome)]() mutable {
      core->deliver(operation, std::move(outcome));
    });
    // Counted out only once its delivery is queued.
    gTransfersInFlight.fetch_sub(1);
  }

  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stopping_ = false;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Transfer>> pendingAdds_;
  std::vector<std::pair<std::shared_ptr<HttpOperation::Core>, HttpError>> pendingStops_;
  std::map<CURL*, std::shared_ptr<Transfer>> running_;
};

}  // namespace

// The flag is set before the engine is told, so even an answer already queued is delivered as
// Cancelled. The lock is let go before the call into the engine, which takes its own.
void HttpOperation::Core::cancel() {
  {
    std::lock_guard lock(mutex_);
    if (delivered_ || cancelled_) return;
    cancelled_ = true;
  }
  Engine::instance().stop(shared_from_this(), HttpError{HttpErrorCode::Cancelled, 0, "cancelled"});
}

namespace {
HttpError timedOutError(double seconds) {
  // to_string() writes six decimals, so 30 seconds read as "no progress for 30.000000 s".
  return HttpError{HttpErrorCode::TimedOut, 0, "no progress for " + std::to_string(seconds) + " s"};
}
}  // namespace

void HttpOperation::Core::timeOut(double seconds) {
  {
    std::lock_guard lock(mutex_);
    // Does nothing after a cancel. A cancel that follows the time-out still counts, because
    // deliver() tests cancelled_ first.
    if (delivered_ || cancelled_ || timedOut_) return;
    timedOut_ = true;
    timedOutAfter_ = seconds;
  }
  Engine::instance().stop(shared_from_this(), timedOutError(seconds));
}

void HttpOperation::Core::postProgress(const HttpOperationRef& operation, int64_t done,
                                       int64_t total) {
  // The bare this stays valid because the captured operation owns the Core. The flags are read
  // when the call runs, not when it is queued, so progress queued before a cancel is dropped.
  settings_.queue->async([this, operation, done, total] {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_ || timedOut_ || delivered_) return;
    }
    if (progress_) progress_(done, total);
  });
}

// The lock covers only the decision; the blocks run without it and may call statusCode() or
// cancel(), which take the same mutex.
void HttpOperation::Core::deliver(const HttpOperationRef& operation, Outcome outcome) {
  {
    std::lock_guard lock(mutex_);
    if (delivered_) return;
    delivered_ = true;
    if (cancelled_) {
      outcome = Outcome{HttpError{HttpErrorCode::Cancelled, 0, "cancelled"}, nullptr};
    } else if (timedOut_) {
      // An answer that came in after the time-out had run out is not delivered.
      outcome = Outcome{timedOutError(timedOutAfter_), nullptr};
    }
  }
  // The blocks are released once they have run: they may hold the operation.
  auto success = std::move(success_);
  auto failure = std::move(failure_);
  auto completion = std::move(downloadCompletion_);
  progress_ = nullptr;
  if (kind_ == Kind::Download) {
    // A download has a single block for both ends: it gets no error when the file is in place.
    if (completion) completion(operation, outcome.error);
  } else if (outcome.error) {
    if (failure) failure(operation, *outcome.error);
  } else if (success) {
    success(operation, outcome.answer);
  }
}

HttpOperation::HttpOperation(std::shared_ptr<Core> core) : core_(std::move(core)) {}
HttpOperation::~HttpOperation() = default;

std::string HttpOperation::name() const {
  std::lock_guard lock(core_->mutex_);
  return core_->name_;
}
void HttpOperation::setName(std::string name) {
  std::lock_guard lock(core_->mutex_);
  core_->name_ = std::move(name);
}
// Needs no lock, as the request does not change after the start. The reference is good for as long
// as the operation lives.
const std::string& HttpOperation::url() const { return core_->request_.url; }
// Turns false as soon as cancel() is called, while isFinished() turns true only when the outcome
// is delivered; between the two, both are false.
bool HttpOperation::isExecuting() const {
  std::lock_guard lock(core_->mutex_);
  return !core_->delivered_ && !core_->cancelled_;
}
bool HttpOperation::isCancelled() const {
  std::lock_guard lock(core_->mutex_);
  return core_->cancelled_;
}
bool HttpOperation::isFinished() const {
  std::lock_guard lock(core_->mutex_);
  return core_->delivered_;
}
void HttpOperation::cancel() { core_->cancel(); }
int HttpOperation::statusCode() const {
  std::lock_guard lock(core_->mutex_);
  return core_->statusCode_;
}
std::string HttpOperation::contentType() const {
  std::lock_guard lock(core_->mutex_);
  return core_->contentType_;
}
std::string HttpOperation::responseString() const {
  std::lock_guard lock(core_->mutex_);
  return core_->responseString_;
}

namespace {

// Copies the client's settings, so a later change to the client affects new operations and not
// this one.
std::shared_ptr<HttpOperation::Core> makeCore(Kind kind, HttpRequest request,
                                              const HttpClient& client) {
  Settings settings{&client.callbackQueue(), client.timeoutInterval(),
                    client.acceptableContentTypes(), client.allowsFragments(),
                    client.maxAnswerBytes()};
  return std::make_shared<HttpOperation::Core>(kind, std::move(request), std::move(settings));
}

// The caller must have filled in the Core completely, since the engine thread may read it as soon
// as add() is called. The count is raised first, so it cannot fall before it has risen.
HttpOperationRef launch(std::shared_ptr<HttpOperation::Core> core) {
  gTransfersInFlight.fetch_add(1);
  auto operation = std::make_shared<HttpOperation>(core);
  auto transfer = std::make_shared<Transfer>();
  transfer->operation = operation;
  transfer->core = std::move(core);
  // Counted on the process clock from the start, as every time-out of the program.
  std::weak_ptr<HttpOperation::Core> weakCore = transfer->core;
  const double seconds = transfer->timeoutSeconds();
  // The weak pointer keeps the time-out from holding on to the Core; if the Core is gone, there is
  // nothing left to end.
  transfer->timeout = std::make_unique<IdleTimeout>(seconds, [weakCore, seconds] {
    if (auto core = weakCore.lock()) core->timeOut(seconds);
  });
  Engine::instance().add(std::move(transfer));
  return operation;
}

}  // namespace

// Callbacks go to the main queue unless the client is given another one.
HttpClient::HttpClient() : callbackQueue_(&base::Queue::main()) {}

size_t HttpClient::transfersInFlight() { return gTransfersInFlight.load(); }
HttpClient::~HttpClient() = default;

HttpOperationRef HttpClient::start(HttpRequest request, Success success, Failure failure) {
  auto core = makeCore(Kind::Json, std::move(request), *this);
  core->success_ = std::move(success);
  core->failure_ = std::move(failure);
  return launch(std::move(core));
}

HttpOperationRef HttpClient::post(const std::string& url, std::string body,
                                  const std::string& contentType, Success success,
                                  Failure failure) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.headers.emplace_back("Content-Type", contentType);
  request.body = std::move(body);
  return start(std::move(request), std::move(success), std::move(failure));
}

HttpOperationRef HttpClient::get(const std::string& url, Success success, Failure failure) {
  HttpRequest request;
  request.url = url;
  return start(std::move(request), std::move(success), std::move(failure));
}

HttpOperationRef HttpClient::download(const std::string& url, const fs::path& destination,
                                      Progress progress, DownloadCompletion completion) {
  HttpRequest request;
  request.url = url;
  auto core = makeCore(Kind::Download, std::move(request), *this);
  core->destination_ = destination;
  core->progress_ = std::move(progress);
  core->downloadCompletion_ = std::move(completion);
  return launch(std::move(core));
}

HttpOperationRef HttpClient::upload(const std::string& url, std::vector<FormField> fields,
                                    FormFile file, Progress progress, Success success,
                                    Failure failure) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  // An upload is of kind Json: its answer is parsed like that of start(), and its progress counts
  // the bytes sent, not those received.
  auto core = makeCore(Kind::Json, std::move(request), *this);
  core->fields_ = std::move(fields);
  core->file_ = std::move(file);
  core->progress_ = std::move(progress);
  core->success_ = std::move(success);
  core->failure_ = std::move(failure);
  return launch(std::move(core));
}

}  // namespace io
