// Fuzzes the application stand-in's reading of a request: the input is the body of a POST
// ("body=" and the program's escaping, or anything else); the envelope, its code, parameters and
// token are read as every request handler reads them. Nothing may crash or throw.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "serving/AppRequest.h"
#include "serving/LoopbackHttpServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  serving::HttpRequestRecord record;
  record.method = "POST";
  record.path = "/gravon/request";
  record.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  record.body.assign(reinterpret_cast<const char*>(data), size);
  const serving::AppRequest request = serving::AppRequest::fromRecord(record);
  (void)request.code();
  (void)request.token();
  (void)request.header("content-type");
  const base::Json params = request.params();
  if (!params.is_object()) std::abort();
  for (const auto& [key, value] : params.items()) (void)request.param(key);
  for (const char* key : {"userid", "token", "phoneNum", "areaCode", "xcode", "password"})
    (void)request.param(key);
  // Decoding the escaping never makes the text longer.
  if (serving::AppRequest::decodeBodyText(record.body).size() > record.body.size()) std::abort();
  return 0;
}
