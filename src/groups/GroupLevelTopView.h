#pragma once
// The level header of the group level page: the group's picture, its level, the experience bar
// towards the next level and what is still missing.

#include <cstdint>
#include <string>

#include "profile/views/UserLeveTopView.h"

class GroupLevelTopView : public UserLeveTopView {
 public:
  explicit GroupLevelTopView(const ui::Rect& frame);

  // A group dictionary ("backgroundImg", "level", "experience", "levelUpExperience"); a null
  // value changes nothing.
  void setUserLeveInfo(const base::Json& info) override;
  void setLeveInfoLevelStr(const std::string& level, int64_t experience,
                           int64_t levelUpExperience);
  // The user header's figures mean nothing here.
  void setLeveInfo(const std::string&, int64_t, int64_t, int64_t) override {}

  void layoutSubviews() override;
};
