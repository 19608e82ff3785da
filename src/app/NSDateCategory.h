#pragma once
// Dates of the server's time values and the calendar questions the feed asks of them.

#include <optional>
#include <string>

class NSDateCategory {
 public:
  // The date (seconds since 1970) of a server time: 1e12 or more is milliseconds, less is
  // seconds (a seconds time of today is about 1.7e9, a milliseconds time about 1.7e12).
  static double dateWithTimeIntervalInMilliSecondSince1970(double number);
  // The date of a number text; nullopt for a text that is no number.
  static std::optional<double> dateWithTimeText(const std::string& text);
};
