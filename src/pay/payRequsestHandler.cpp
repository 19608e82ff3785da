#include "pay/payRequsestHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/Clock.h"
#include "pay/WXUtil.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Ascending by text, a run of digits against a run of digits by its value.
bool numericLess(const std::string& a, const std::string& b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      size_t endA = i;
      size_t endB = j;
      while (endA < a.size() && isDigit(a[endA])) ++endA;
      while (endB < b.size() && isDigit(b[endB])) ++endB;
      std::string runA = a.substr(i, endA - i);
      std::string runB = b.substr(j, endB - j);
      runA.erase(0, std::min(runA.find_first_not_of('0'), runA.size()));
      runB.erase(0, std::min(runB.find_first_not_of('0'), runB.size()));
      if (runA.size() != runB.size()) return runA.size() < runB.size();
      if (runA != runB) return runA < runB;
      i = endA;
      j = endB;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

}  // namespace

bool payRequsestHandler::init(std::string app_id, std::string mch_id) {
  debugInfo_.clear();
  appid_ = std::move(app_id);
  mchid_ = std::move(mch_id);
  return true;
}

std::string payRequsestHandler::getDebugifo() {
  std::string text = std::move(debugInfo_);
  debugInfo_.clear();
  return text;
}

std::string payRequsestHandler::signedText(const Request& request) const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : request) keys.push_back(key);
  std::sort(keys.begin(), keys.end(), numericLess);
  std::string text;
  for (const std::string& key : keys) {
    const std::string& value = request.at(key);
    if (value.empty() || key == "sign" || key == "key") continue;
    text += key + "=" + value + "&";
  }
  return text + "key=" + spkey_;
}

std::string payRequsestHandler::createMd5Sign(const Request& request) const {
  return WXUtil::md5(signedText(request));
}

std::optional<payRequsestHandler::Request> payRequsestHandler::sendPay_demo(
    const std::optional<std::string>& prepayid, double, const std::string&) {
  if (!prepayid) {
    debugInfo_ += std::string(kNoPrepayId) + "\n";
    return std::nullopt;
  }
  const auto seconds = static_cast<int64_t>(std::floor(base::Clock::current().now()));
  const std::string timeStamp = std::to_string(seconds);
  Request request = {{"appid", appid_},       {"noncestr", WXUtil::md5(timeStamp)},
                     {"package", "Sign=WXPay"}, {"partnerid", mchid_},
                     {"timestamp", timeStamp}, {"prepayid", *prepayid}};
  request["sign"] = createMd5Sign(request);
  return request;
}
