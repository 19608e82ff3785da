#pragma once
// The report screen. For now it keeps the reported user and the kind of report.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class ReportViewController : public LeastScreenController {
 public:
  ReportViewController() : LeastScreenController("举报") {}
  std::string userID;
  std::string repoType;
};
