#pragma once
// The one entry of requests to the application server: wraps parameters in the envelope with the
// session token and the device fields, sends it, and registers requests made for a screen.

#include <functional>
#include <string>

#include "base/Json.h"
#include "net/NetManager.h"

class RequestForResultManager {
 public:
  using Prepare = std::function<void()>;
  // (operation, entity) and (operation, error) as NetManager gives them; the operation is null
  // when nothing was sent.
  using SuccessBlock = NetManager::Success;
  using FailureBlock = NetManager::Failure;
  // The value-only form of the blocks, for callers that read only the entity or the error.
  using Success = std::function<void(const base::Json& entity)>;
  using Failure = std::function<void(const base::Json& error)>;
  // Runs instead of both blocks when the request was ended because another user signed in (see
  // requestResultPostDict): a caller that holds a state until its request ends clears it here.
  using Ended = std::function<void()>;

  static RequestForResultManager& singleton();

  RequestForResultManager(const RequestForResultManager&) = delete;
  RequestForResultManager& operator=(const RequestForResultManager&) = delete;

  // ---- By request code: the envelope gets the stored "MyToken" ----
  // params: null for none (the envelope then has no "params"). owner: the class name of the
  // screen or service the request runs for ("" for none); its requests are registered under it.
  // Without a usable stored token the failure block gets (null, "") at once and nothing else
  // happens: no prepare block, nothing sent, nothing registered.
  void requestResult(const base::Json& params, Prepare prepare, const std::string& requestCode,
                     SuccessBlock success, FailureBlock failure, const std::string& owner,
                     Ended ended = nullptr);
  void requestResult(const base::Json& params, Prepare prepare, const std::string& requestCode,
                     SuccessBlock success, FailureBlock failure);
  void requestResult(const base::Json& params, const std::string& requestCode,
                     SuccessBlock success, FailureBlock failure);

  // ---- A whole envelope built by the caller, sent as it is (no token added or required) ----
  void requestResult(const base::Json& envelope, Prepare prepare, SuccessBlock success,
                     FailureBlock failure, const std::string& owner);
  void requestResult(const base::Json& envelope, SuccessBlock success, FailureBlock failure);
  // The same with value-only blocks, on the main queue: the entity, or for a failure the error
  // dictionary, "" for no answer, or {"errorcode": "-1", "message"} when the server could not
  // be reached.
  void requestResult(const base::Json& envelope, Success success, Failure failure);

  // ---- The common path: any address ----
  // A request made for the signed-in user reaches neither block once another user's database
  // has opened (NetManager::requestWithURLStr); it leaves the owner's registry all the same, and
  // `ended` runs.
  void requestResultPostDict(const std::string& url, const base::Json& dict, Prepare prepare,
                             SuccessBlock success, FailureBlock failure, const std::string& owner,
                             Ended ended = nullptr);

 private:
  RequestForResultManager() = default;
};
