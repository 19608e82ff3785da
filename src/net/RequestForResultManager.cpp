#include "net/RequestForResultManager.h"

#include <memory>

#include "base/Log.h"
#include "base/Queue.h"

RequestForResultManager& RequestForResultManager::singleton() {
  static RequestForResultManager* instance = new RequestForResultManager();
  return *instance;
}

void RequestForResultManager::setTransportForTesting(Transport transport) {
  std::lock_guard lock(mutex_);
  transport_ = std::move(transport);
}

void RequestForResultManager::requestResult(const base::Json& dict, Success success,
                                            Failure failure) {
  Transport transport;
  {
    std::lock_guard lock(mutex_);
    transport = transport_;
  }
  base::log::debug("request " + base::log::maskSecrets(dict).dump());
  if (!transport) {
    base::Json error = {{"errorcode", "-1"}, {"message", "no connection to the application server"}};
    base::Queue::main().async([failure = std::move(failure), error] {
      if (failure) failure(error);
    });
    return;
  }
  // Each answer reaches the main queue once, whichever callback the transport uses.
  auto answered = std::make_shared<std::once_flag>();
  transport(
      dict,
      [success = std::move(success), answered](const base::Json& entity) {
        std::call_once(*answered, [&] {
          base::Queue::main().async([success, entity] {
            if (success) success(entity);
          });
        });
      },
      [failure = std::move(failure), answered](const base::Json& error) {
        std::call_once(*answered, [&] {
          base::Queue::main().async([failure, error] {
            if (failure) failure(error);
          });
        });
      });
}
