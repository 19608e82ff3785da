#pragma once
// The listener of the group member picker: told the picked member, or the all-members entry
// {"userid": "aiterAll", "nickname": "全体成员"}.

#include "base/Json.h"

namespace ui {
class ViewController;
}

class GroupAtSelectUserControllerDelegate {
 public:
  virtual ~GroupAtSelectUserControllerDelegate() = default;
  virtual void didSelectUser(ui::ViewController& picker, const base::Json& userInfo) = 0;
};
