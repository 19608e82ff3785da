#pragma once
// The once-a-day test: whether a key is asked for the first time today by the signed-in user.
// The last time each key answered YES is kept in the user-defaults store per key and user.

#include <string>

class AcrossDayDetail {
 public:
  static AcrossDayDetail& singleton();

  AcrossDayDetail(const AcrossDayDetail&) = delete;
  AcrossDayDetail& operator=(const AcrossDayDetail&) = delete;

  // YES on the first call for the key and the signed-in user on the current calendar day (and
  // the time is remembered), NO on later calls that day. With nobody signed in the entry is
  // kept under the key followed by "_".
  bool acrossDay(const std::string& key);

 private:
  AcrossDayDetail() = default;
};
