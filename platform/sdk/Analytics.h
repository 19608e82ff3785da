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

  // Starts the client under the program's key, with a report policy and a channel id. A key
  // that is not 24 lowercase hexadecimal digits is refused (false) and leaves the client
  // unstarted.
  bool startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId);
  static bool isValidAppKey(const std::string& appKey);
  bool isStarted() const;
  std::string appKey() const;
  int reportPolicy() const;
  std::string channelId() const;
  // Whether the client may keep reporting in a background task (on until switched off).
  void setBackgroundTaskEnabled(bool enabled);
  bool isBackgroundTaskEnabled() const;

  void beginLogPageView(const std::string& pageName);
  void endLogPageView(const std::string& pageName);
  void event(const std::string& eventId, const std::string& label = {});

  // What was reported so far, oldest first; clear() forgets it and the start.
  std::vector<Record> records() const;
  void clear();

 private:
  Analytics() = default;

  mutable std::mutex mutex_;
  std::vector<Record> records_;
  bool started_ = false;
  std::string appKey_;
  int reportPolicy_ = 0;
  std::string channelId_;
  bool backgroundTaskEnabled_ = true;
};

}  // namespace sdk
