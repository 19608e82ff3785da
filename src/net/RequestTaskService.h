#pragma once
// The server requests running on behalf of each screen class, so that a screen that is left can
// cancel its own requests. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "io/HttpClient.h"

class RequestTaskService {
 public:
  static RequestTaskService& singleton();

  RequestTaskService(const RequestTaskService&) = delete;
  RequestTaskService& operator=(const RequestTaskService&) = delete;

  // Appends the operation to the owner class's list and files it under its name.
  void addRequest(const std::string& owner, const io::HttpOperationRef& operation,
                  const std::string& operationName);
  // Takes the operation out of the owner's list (the owner's key stays, possibly with an empty
  // list) and drops the name's entry.
  void removeRequest(const std::string& owner, const io::HttpOperationRef& operation,
                     const std::string& operationName);
  // Takes every request of the owner class out of the registry and cancels those still running.
  void clearRequest(const std::string& owner);
  // Cancels the operation filed under the name and drops the entry; its place in the owner's
  // list goes when its end is reported through the gateway.
  void clearOneRequest(const std::string& operationName);

  // Owner class name -> its running operations, in the order they started.
  const std::map<std::string, std::vector<io::HttpOperationRef>>& classTasksDic() const {
    return classTasksDic_;
  }
  // Operation name -> operation.
  const std::map<std::string, io::HttpOperationRef>& oneTaskDic() const { return oneTaskDic_; }

 private:
  RequestTaskService() = default;

  std::map<std::string, std::vector<io::HttpOperationRef>> classTasksDic_;
  std::map<std::string, io::HttpOperationRef> oneTaskDic_;
};
