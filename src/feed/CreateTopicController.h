#pragma once
// The composer of a post inside one topic: the strip above the text names the topic and cannot
// be tapped, and the post goes out with the topic's id.

#include <string>

#include "feed/compose/SendNewsViewController.h"

class CreateTopicController : public SendNewsViewController {
 public:
  static constexpr const char* kTopicPlaceholder = "发表您的想法";

  const std::string& dynamicTopyId() const { return dynamicTopyId_; }
  void setDynamicTopyId(std::string value) { dynamicTopyId_ = std::move(value); }
  const std::string& dynamicTopyTitle() const { return dynamicTopyTitle_; }
  void setDynamicTopyTitle(std::string value) { dynamicTopyTitle_ = std::move(value); }

  void viewDidLoad() override;
  void HelpAction() override {}
  std::string placeholderText() const override { return kTopicPlaceholder; }
  base::Json publishParams(const std::string& imageString) const override;

 private:
  std::string dynamicTopyId_;
  std::string dynamicTopyTitle_;
};
