/*
 * Builds envelopes, sends them through NetManager and keeps RequestTaskService in step with the
 * requests that have an owner. The overloads taking a request code look up the stored token and
 * build the envelope; the others take an envelope ready made. Both kinds end in
 * requestResultPostDict, which wraps the caller's blocks so that a finished request leaves the
 * registry before its caller is told. An operation is named and registered only after NetManager
 * has returned it.
 */
#include "net/RequestForResultManager.h"

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "net/AppServer.h"
#include "net/RequestTaskService.h"

RequestForResultManager& RequestForResultManager::singleton() {
  static RequestForResultManager* instance = new RequestForResultManager();
  return *instance;
}

void RequestForResultManager::requestResult(const base::Json& params, Prepare prepare,
                                            const std::string& requestCode, SuccessBlock success,
                                            FailureBlock failure, const std::string& owner,
                                            Ended ended) {
  // The token is checked before anything else, so a refused request has no side effect beyond the
  // failure block.
  const std::optional<base::Json> token = base::UserDefaults::standard().objectForKey("MyToken");
  if (!token || GameCommon::isEmtity(*token)) {
    if (failure) failure(nullptr, "");
    return;
  }
  base::Json envelope = base::Json::object();
  if (!params.is_null()) envelope["params"] = params;
  // The order decides who wins: the common fields replace a same-named key set before them, and
  // "method" and "token" are written last so that the common fields cannot replace them.
  envelope.update(GameCommon::shareGameCommon().getNetCommomDic());
  envelope["method"] = requestCode;
  envelope["token"] = *token;
  requestResultPostDict(AppServer::requestAddress(), envelope, std::move(prepare),
                        std::move(success), std::move(failure), owner, std::move(ended));
}

void RequestForResultManager::requestResult(const base::Json& params, Prepare prepare,
                                            const std::string& requestCode, SuccessBlock success,
                                            FailureBlock failure) {
  requestResult(params, std::move(prepare), requestCode, std::move(success), std::move(failure),
                std::string());
}

void RequestForResultManager::requestResult(const base::Json& params,
                                            const std::string& requestCode, SuccessBlock success,
                                            FailureBlock failure) {
  requestResult(params, Prepare(), requestCode, std::move(success), std::move(failure),
                std::string());
}

// An empty or missing token is not noticed here: the envelope goes out exactly as the caller
// filled it.
void RequestForResultManager::requestResult(const base::Json& envelope, Prepare prepare,
                                            SuccessBlock success, FailureBlock failure,
                                            const std::string& owner) {
  requestResultPostDict(AppServer::requestAddress(), envelope, std::move(prepare),
                        std::move(success), std::move(failure), owner);
}

void RequestForResultManager::requestResult(const base::Json& envelope, SuccessBlock success,
                                            FailureBlock failure) {
  requestResult(envelope, Prepare(), std::move(success), std::move(failure), std::string());
}

void RequestForResultManager::requestResult(const base::Json& envelope, Success success,
                                            Failure failure) {
  // The two-parameter lambdas select the SuccessBlock and FailureBlock overload; one-parameter
  // lambdas would lead back into this one.
  requestResult(
      envelope,
      [success = std::move(success)](const io::HttpOperationRef&, const base::Json& entity) {
        if (success) success(entity);
      },
      [failure = std::move(failure)](const io::HttpOperationRef&, const base::Json& error) {
        if (!failure) return;
        // An error object with a "domain" that is not an error dictionary is reduced to the two
        // fields callers read: {"domain": "d", "localizedDescription": "timed out"} arrives as
        // {"errorcode": "-1", "message": "timed out"}. Everything else, such as "", passes
        // unchanged.
        if (error.is_object() && error.contains("domain") && !NetManager::isErrorDictionary(error))
          failure(base::Json{{"errorcode", "-1"},
                             {"message", GameCommon::fieldText(error, "localizedDescription")}});
        else
          failure(error);
      });
}

void RequestForResultManager::requestResultPostDict(const std::string& url, const base::Json& dict,
                                                    Prepare prepare, SuccessBlock success,
                                                    FailureBlock failure, const std::string& owner,
                                                    Ended ended) {
  // Runs before the request is handed over, and therefore also when NetManager then returns no
  // operation.
  if (prepare) prepare();
  // The operation's name is known only once it has started; the wrappers read it from the
  // operation they are handed.
  const bool registered = !owner.empty();
  // The wrappers outlive this call, so they hold their own copies of the owner and the caller's
  // block. Each one unregisters first and calls the block second: a block that calls clearRequest
  // for the same owner no longer meets the finished operation. An operation may be null, and then
  // there is nothing to unregister.
  auto wrappedSuccess = [owner, registered, success = std::move(success)](
                            const io::HttpOperationRef& operation, const base::Json& entity) {
    if (registered && operation)
      RequestTaskService::singleton().removeRequest(owner, operation, operation->name());
    if (success) success(operation, entity);
  };
  auto wrappedFailure = [owner, registered, failure = std::move(failure)](
                            const io::HttpOperationRef& operation, const base::Json& error) {
    if (registered && operation)
      RequestTaskService::singleton().removeRequest(owner, operation, operation->name());
    if (failure) failure(operation, error);
  };
  // A request of the user signed in before reaches neither block: it leaves the registry, and
  // its caller hears that it ended.
  auto wrappedEnded = [owner, registered, ended = std::move(ended)](const io::HttpOperationRef& operation) {
    if (registered && operation)
      RequestTaskService::singleton().removeRequest(owner, operation, operation->name());
    if (ended) ended();
  };
  io::HttpOperationRef operation = NetManager::singleton().requestWithURLStr(
      url, dict, std::move(wrappedSuccess), std::move(wrappedFailure), std::move(wrappedEnded));
  // Without an operation there is nothing to name or track.
  if (!operation) return;
  const std::string name = GameCommon::shareGameCommon().uuid();
  // The name set here is the key the wrappers later pass to removeRequest, so setName and
  // addRequest must use the same value, and both must happen before a wrapper runs. Otherwise the
  // entry added below would stay in the registry.
  operation->setName(name);
  if (registered) RequestTaskService::singleton().addRequest(owner, operation, name);
}
