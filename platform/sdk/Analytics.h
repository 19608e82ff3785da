#pragma once
// The client of the analytics service: page views (begin and end, by page name) and events.
// This client keeps what it was told in order; the transport to the service is not part of it.

#include <mutex>
#include <string>
#include <vector>

namespace sdk {

class Analytics {
 public:
  enum class Kind { PageBegin, PageEnd, Event };
  struct Record {
    Kind kind;
    std::string name;   // page name or event id
    std::string label;  // event label ("" for pages)
  };

  static Analytics& shared();

  void beginLogPageView(const std::string& pageName);
  void endLogPageView(const std::string& pageName);
  void event(const std::string& eventId, const std::string& label = {});

  // What was reported so far, oldest first; clear() forgets it.
  std::vector<Record> records() const;
  void clear();

 private:
  Analytics() = default;

  mutable std::mutex mutex_;
  std::vector<Record> records_;
};

}  // namespace sdk
