#pragma once
// Who visited the signed-in user's page. For now it shows its titled top bar and the way back.

#include <cstdint>

#include "app/LeastScreenController.h"

class VisitorsRecordController : public LeastScreenController {
 public:
  VisitorsRecordController() : LeastScreenController("访客") {}

  // How many of the visitors are new.
  void setNewCount(int64_t count) { newCount_ = count; }
  int64_t newCount() const { return newCount_; }

 private:
  int64_t newCount_ = 0;
};
