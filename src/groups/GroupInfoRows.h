#pragma once
// The rows the two group information pages share: the type row with its value and game icon,
// the smart invite, the level badges and the member heads, drawn into a row's content view from
// a group dictionary.

#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

class BaseViewController;

namespace ui {
class Control;
class Label;
class View;
}  // namespace ui

class GroupInfoRows {
 public:
  // The grey title at the left of a row ("群成员", "群状态", ...).
  static std::shared_ptr<ui::Label> title(const std::string& text, double y = 10);
  // A full-width 0.5-point separator at y.
  static void addSeparator(ui::View& content, double y);
  // Removes what an earlier use of a reused row left.
  static void clear(ui::View& content);

  // The type name and value by "groupType"; the game icon after the value when `gameIcon` says
  // so for the type.
  static void fillType(ui::View& content, const base::Json& group,
                       const std::function<bool(const std::string& type)>& gameIcon);
  static void fillSmartInvite(ui::View& content);
  static void fillLevel(ui::View& content, const base::Json& group);
  // The count ("%@/%@") when `countAlways` or "currentMemberNum" is not empty, and one head
  // button per "memberList" entry, each calling `tapped`. Answers the count's label.
  static std::shared_ptr<ui::Label> fillMemberHeads(ui::View& content, const base::Json& group, bool countAlways,
                              const std::function<void(ui::Control&)>& tapped);
  // The creation text "创建于 " and its width in system 12 within the screen's width.
  static std::string creationText(const base::Json& group);

  // Withdraws the user's application to the group ("251") for the page: a "处理中..." spinner,
  // then on success the group's list refreshed, its messages and record deleted, "取消成功" and
  // the page popped; the failure's message otherwise. Registered under `requestOwner`.
  static void withdrawApplication(const std::weak_ptr<BaseViewController>& page,
                                  const std::string& groupId, const std::string& requestOwner);
};
