#pragma once
// The page of one topic and its posts. For now it shows its titled top bar with the back button
// and keeps which topic it was opened for.

#include <string>

#include "app/LeastScreenController.h"

class TopicInfoListController : public LeastScreenController {
 public:
  TopicInfoListController() : LeastScreenController("话题") {}

  const std::string& dynamicTopyId() const { return dynamicTopyId_; }
  void setDynamicTopyId(const std::string& value) { dynamicTopyId_ = value; }

 private:
  std::string dynamicTopyId_;
};
