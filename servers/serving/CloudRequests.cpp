#include "serving/CloudRequests.h"

#include "serving/AppRequest.h"
#include "serving/CloudStorage.h"

namespace serving {

void CloudRequests::addTo(RequestTable& table) {
  table.add("222", RequestTable::Access::Open, [this](const AppRequest&, const std::string&) {
    const CloudStorage::UploadToken token = cloud_.issueToken();
    if (token.token.empty()) return RequestTable::refused("上传凭证生成失败");
    return RequestTable::ok(base::Json{{"uploadToken", token.token},
                                       {"expireSeconds", std::to_string(token.seconds)}});
  });
}

}  // namespace serving
