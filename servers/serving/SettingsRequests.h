#pragma once
// The settings and feedback requests of the application stand-in, and its help pages: the
// do-not-disturb window kept per user ("523" reads it, "522" replaces it; times "HH:mm" in China
// time), the alert switches reported by the program ("178" sound, "179" notification content),
// feedback ("139") and reports with their evidence picture ("313"), kept for the operators; and
// the pages of "/faq/" (the help index, the help pages, the rules with goods to buy).

#include <optional>
#include <string>

#include "base/Json.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/RequestTable.h"

namespace serving {

class ServingStore;

class SettingsRequests {
 public:
  static constexpr const char* kFaqFolder = "/faq/";

  explicit SettingsRequests(ServingStore& store);
  void addTo(RequestTable& table);
  // The "/faq/" pages; nothing for other paths.
  static std::optional<HttpAnswer> page(const HttpRequestRecord& record);

 private:
  base::Json quietWindow(const std::string& me);
  base::Json setQuietWindow(const std::string& me, const AppRequest& request);
  base::Json setAlertState(const std::string& me, const AppRequest& request, const char* column);
  base::Json keepFeedback(const std::string& me, const AppRequest& request);
  base::Json keepReport(const std::string& me, const AppRequest& request);

  ServingStore& store_;
};

}  // namespace serving
