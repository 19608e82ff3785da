#pragma once
// What the activity pop-up tells about a tap on its button.

#include "base/Json.h"

class ActivityView;

class ActivityViewDelegate {
 public:
  virtual ~ActivityViewDelegate() = default;
  virtual void onClickButtonAction(ActivityView& view, const base::Json& activityInfo) = 0;
};
