#include "serving/CloudRequests.h"

#include "serving/AppRequest.h"
#include "serving/CloudStorage.h"

namespace serving {

void CloudRequests::addTo(RequestTable& table) {
  // Open, as the program asks it; a token asked with a session stores its file as that user's.
  table.add("222", RequestTable::Access::Open, [this](const AppRequest& request, const std::string& userId) {
    const std::string token = cloud_.issueToken(userId, userId.empty() ? request.peer : std::string());
    if (token.empty()) return RequestTable::refused("上传凭证生成失败");
    return RequestTable::ok(base::Json{
        {"uploadToken", token}, {"expireSeconds", std::to_string(CloudStorage::kTokenReuseSeconds)}});
  });
}

}  // namespace serving
