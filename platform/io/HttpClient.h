#pragma once
// The HTTP client: named, cancellable operations (POST of a body the caller wrote, GET, download
// to a file, multipart form upload) whose JSON answers and progress come back on a queue.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"

namespace base {
class Queue;
}

namespace io {

enum class HttpErrorCode {
  Cancelled,                // cancel() was called before the outcome was delivered
  TimedOut,                 // nothing moved on the connection for the time-out
  CannotConnect,            // name resolution or connect failed
  BadStatus,                // the answer's status is outside 200-299 (statusCode holds it)
  UnacceptableContentType,  // the answer's content type is not one the client accepts
  CannotDecodeText,         // the declared character set is unknown or the bytes are not in it
  AnswerTooDeep,            // the JSON answer nests deeper than base::kMaxJsonDepth
  AnswerTooLarge,           // the answer's body (decoded) passed the client's bound; cut short
  FileError,                // the file to upload is missing, or the download cannot be written
  BadAddress,               // the address is empty or not http(s)
  InvalidRequest,           // a client above refused to send the request as given
  NetworkError,             // any other transfer failure
};

struct HttpError {
  HttpErrorCode code = HttpErrorCode::NetworkError;
  // The answer's status when one arrived, else 0.
  int statusCode = 0;
  // A readable description for logs.
  std::string text;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // Sent as given, in order ("Name", "value").
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Seconds without any progress on the connection before the operation fails with TimedOut;
  // the client's timeoutInterval when not set.
  std::optional<double> timeoutSeconds;
};

// One text field of a multipart form.
struct FormField {
  std::string name;
  std::string value;
};

// The file part of a multipart form.
struct FormFile {
  std::string fieldName = "file";
  std::filesystem::path path;
  // The part's file name; the path's file name when empty.
  std::string fileName;
  std::string contentType = "application/octet-stream";
};

// One transfer. Lives from its start until its outcome has been delivered; the client keeps it
// alive meanwhile, so callers may drop their reference. Every member may be called from any
// thread.
class HttpOperation {
 public:
  class Core;
  explicit HttpOperation(std::shared_ptr<Core> core);
  ~HttpOperation();
  HttpOperation(const HttpOperation&) = delete;
  HttpOperation& operator=(const HttpOperation&) = delete;

  std::string name() const;
  void setName(std::string name);
  const std::string& url() const;

  // From the start until the outcome is delivered or the operation is cancelled.
  bool isExecuting() const;
  bool isCancelled() const;
  // The outcome has been delivered.
  bool isFinished() const;

  // Stops the transfer. Unless its outcome was already delivered, the failure block (or the
  // download's completion) runs once, on the callback queue, with a Cancelled error, whatever the
  // transfer had reached; a success is never delivered after cancel().
  void cancel();

  // The answer as it arrived; meaningful once the outcome is delivered.
  int statusCode() const;
  // The answer's MIME type without parameters, lower case ("" when none).
  std::string contentType() const;
  // The answer's body converted to UTF-8 from the character set it declared (UTF-8 when none).
  std::string responseString() const;

 private:
  std::shared_ptr<Core> core_;
};

using HttpOperationRef = std::shared_ptr<HttpOperation>;

// A client object: its settings apply to the operations it starts afterwards. Transfers run on
// the client's own I/O thread (libcurl); their time-outs count on the process clock. The client
// may be destroyed while its operations run.
class HttpClient {
 public:
  // answer: the body parsed as JSON; null when the body is empty, blank or not JSON, or (unless
  // fragments are allowed) a lone string, number or boolean. JSON nested deeper than
  // base::kMaxJsonDepth is no answer: the operation fails with AnswerTooDeep.
  using Success = std::function<void(const HttpOperationRef&, const base::Json& answer)>;
  using Failure = std::function<void(const HttpOperationRef&, const HttpError&)>;
  // Bytes done and the total (-1 when the total is not known).
  using Progress = std::function<void(int64_t done, int64_t total)>;
  using DownloadCompletion =
      std::function<void(const HttpOperationRef&, const std::optional<HttpError>&)>;

  static constexpr double kDefaultTimeoutInterval = 30;
  // The most bytes an answer read into memory may hold, once decoded (downloads into files are
  // not bound by it).
  static constexpr size_t kDefaultMaxAnswerBytes = 32 * 1024 * 1024;

  HttpClient();
  ~HttpClient();

  // Transfers of every client that were started and whose outcome is not yet queued for its
  // callback queue (any thread). Once it reads 0, running the callback queues delivers every
  // outcome there is: tests wait on it for the answers of servers on this machine.
  static size_t transfersInFlight();

  // Where callbacks run: the main queue unless set. The queue must outlive the operations.
  base::Queue& callbackQueue() const { return *callbackQueue_; }
  void setCallbackQueue(base::Queue& queue) { callbackQueue_ = &queue; }

  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

  // MIME types (lower case, no parameters) an answer may have; others fail with
  // UnacceptableContentType. An empty body is not checked.
  const std::set<std::string>& acceptableContentTypes() const { return acceptableContentTypes_; }
  void setAcceptableContentTypes(std::set<std::string> types) {
    acceptableContentTypes_ = std::move(types);
  }

  bool allowsFragments() const { return allowsFragments_; }
  void setAllowsFragments(bool allows) { allowsFragments_ = allows; }

  // An answer (not a download) whose decoded body passes this bound is stopped and fails with
  // AnswerTooLarge.
  size_t maxAnswerBytes() const { return maxAnswerBytes_; }
  void setMaxAnswerBytes(size_t bytes) { maxAnswerBytes_ = bytes; }

  // Starts a request whose answer is read as JSON. Exactly one of the blocks runs (either may be
  // empty).
  HttpOperationRef start(HttpRequest request, Success success, Failure failure);
  // POST of the body as the caller wrote it, with that content type.
  HttpOperationRef post(const std::string& url, std::string body, const std::string& contentType,
                        Success success, Failure failure);
  HttpOperationRef get(const std::string& url, Success success, Failure failure);

  // GET of the address into the destination file (written beside it first, then moved over it
  // when the answer's status is 2xx; the content type is not checked). Progress and completion
  // run on the callback queue.
  HttpOperationRef download(const std::string& url, const std::filesystem::path& destination,
                            Progress progress, DownloadCompletion completion);

  // POST of a multipart form: the fields in order, then the file. Progress counts bytes sent and
  // reaches the total before a success is delivered.
  HttpOperationRef upload(const std::string& url, std::vector<FormField> fields, FormFile file,
                          Progress progress, Success success, Failure failure);

 private:
  base::Queue* callbackQueue_ = nullptr;
  double timeoutInterval_ = kDefaultTimeoutInterval;
  std::set<std::string> acceptableContentTypes_ = {"application/json", "text/json",
                                                   "text/javascript", "text/html"};
  bool allowsFragments_ = false;
  size_t maxAnswerBytes_ = kDefaultMaxAnswerBytes;
};

}  // namespace io
