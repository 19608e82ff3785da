#pragma once
// Writes the form body of application-server requests: "body=" and the JSON text of the
// parameters with "%", "&" and "+" escaped, so that the server reads one form field "body".

#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "io/HttpClient.h"

class RequestBodySerializer {
 public:
  static constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

  // "body=" + the JSON text with every "%" made "%25", then every "&" "%26", then every "+" "%2B".
  static std::string bodyForParameters(const base::Json& parameters);

  // The request with the body written as above (and the console line "发送数据:...": the request
  // code at info, the whole body with the secrets masked at debug), a "Content-Type" of the form
  // type unless it already has one, and the
  // default headers it does not set itself. Without parameters only the default headers are
  // added.
  io::HttpRequest requestBySerializingRequest(io::HttpRequest request,
                                              const base::Json& parameters) const;

  // Headers every request gets unless it sets them itself.
  const std::vector<std::pair<std::string, std::string>>& defaultHeaders() const {
    return defaultHeaders_;
  }
  void setDefaultHeader(std::string name, std::string value);

 private:
  std::vector<std::pair<std::string, std::string>> defaultHeaders_ = {
      {"Accept", "application/json, text/json, text/javascript, text/html"},
  };
};
