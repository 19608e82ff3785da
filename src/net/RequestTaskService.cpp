/*
 * Keeps two indexes of the requests in progress: a list per owner and a map by operation name.
 * addRequest fills both and removeRequest empties both, whether called when a request ends or from
 * clearRequest. Cancelling goes by owner or by single name, and in both cases the name's entry is
 * dropped before the operation is cancelled.
 */
#include "net/RequestTaskService.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/Log.h"

namespace {

std::string describe(const io::HttpOperationRef& operation) {
  if (!operation) return "(null)";
  return fmt::format("<HttpOperation {} {}>", operation->name(), operation->url());
}

}  // namespace

RequestTaskService& RequestTaskService::singleton() {
  static RequestTaskService* instance = new RequestTaskService();
  return *instance;
}

void RequestTaskService::addRequest(const std::string& owner,
                                    const io::HttpOperationRef& operation,
                                    const std::string& operationName) {
  base::log::debug(fmt::format("111111------添加请求-->>{}-->>{}--->>{}", owner, operationName,
                              describe(operation)));
  // The first request of an owner creates its list. A name used twice would keep only the later
  // operation in the name map, while the list would hold both.
  classTasksDic_[owner].push_back(operation);
  oneTaskDic_[operationName] = operation;
}

void RequestTaskService::removeRequest(const std::string& owner,
                                       const io::HttpOperationRef& operation,
                                       const std::string& operationName) {
  base::log::debug(fmt::format("111111------清除请求-->>{}-->>{}--->>{}", owner, operationName,
                              describe(operation)));
  // An unknown owner or operation is skipped without error, so removing the same request a second
  // time is harmless.
  if (auto found = classTasksDic_.find(owner); found != classTasksDic_.end()) {
    auto& list = found->second;
    if (auto at = std::find(list.begin(), list.end(), operation); at != list.end()) list.erase(at);
  }
  oneTaskDic_.erase(operationName);
}

void RequestTaskService::clearRequest(const std::string& owner) {
  const auto found = classTasksDic_.find(owner);
  if (found == classTasksDic_.end() || found->second.empty()) return;
  const auto operations = found->second;  // removing changes the list
  for (const auto& operation : operations) {
    base::log::debug(fmt::format("111111------取消请求-->>{}--->>{}", owner, describe(operation)));
    // Removal comes before cancel, so an end reported because of the cancel finds nothing left to
    // remove. Operations no longer executing are removed too, just not cancelled.
    removeRequest(owner, operation, operation ? operation->name() : std::string());
    if (operation && operation->isExecuting()) operation->cancel();
  }
}

void RequestTaskService::clearOneRequest(const std::string& operationName) {
  const auto found = oneTaskDic_.find(operationName);
  if (found == oneTaskDic_.end()) return;
  // Copied out first because erasing the entry invalidates what the iterator refers to.
  const io::HttpOperationRef operation = found->second;
  oneTaskDic_.erase(found);
  if (operation) operation->cancel();
}
