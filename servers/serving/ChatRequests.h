#pragma once
// The chat's requests of the application stand-in: the chat server's address for the signed-in
// user ("116").

#include "serving/AppSettings.h"
#include "serving/RequestTable.h"

namespace serving {

class ChatRequests {
 public:
  explicit ChatRequests(const AppSettings& settings) : settings_(settings) {}
  void addTo(RequestTable& table);

 private:
  const AppSettings& settings_;
};

}  // namespace serving
