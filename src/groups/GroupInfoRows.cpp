/*
 * Builds the contents of group rows from a group's JSON dictionary, and sends the request that
 * withdraws an application. The fill functions add subviews and remove none, so a reused row has
 * to go through clear first or its old labels stay beneath the new ones. Positions are fixed
 * points from the left, with measured text widths deciding where a badge or icon follows a text.
 * No state is kept here between calls; the withdrawal's callbacks hold a weak page and a copy of
 * the group id.
 */
#include "groups/GroupInfoRows.h"

#include "app/screen/BaseViewController.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "app/MImageCache.h"
#include "media/UIButtonNetImage.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "base/NotificationCenter.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

std::shared_ptr<ui::Label> groupInfoLabel(const ui::Rect& frame, const std::string& text,
                                          const ui::Font& font, const ui::Color& color,
                                          ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

// Measured in a box 1000 points wide, not in the label that will show the text, so the result can
// be larger than that label's frame.
double groupInfoTextWidth(const std::string& text, const ui::Font& font) {
  return NSStringStringFrame::boundingRectWithSize(text, {1000, 40}, font).width;
}

// A level-row badge: white text on a coloured ground, 10 points wider than its text.
std::shared_ptr<ui::Label> groupInfoBadge(double x, const std::string& text,
                                          const ui::Color& color) {
  const ui::Font font = ui::Font::systemFont(12);
  // The text is centred in the extra 10 points, 5 on each side: a text 24 wide gives a badge 34
  // wide.
  auto badge = groupInfoLabel(ui::Rect::make(x, 11, groupInfoTextWidth(text, font) + 10, 18),
                              text, font, ui::Color::whiteColor(), ui::TextAlignment::Center);
  // Has to follow groupInfoLabel, which gives its labels a clear background.
  badge->setBackgroundColor(color);
  badge->layer()->setCornerRadius(3);
  badge->setClipsToBounds(true);
  return badge;
}

}  // namespace

std::shared_ptr<ui::Label> GroupInfoRows::title(const std::string& text, double y) {
  return groupInfoLabel(ui::Rect::make(10, y, 50, 20), text, ui::Font::systemFont(14),
                        ui::Color::rgb255(164, 164, 163), ui::TextAlignment::Center);
}

// The line takes the main screen's width, not the content view's, so it does not depend on the row
// being laid out already.
void GroupInfoRows::addSeparator(ui::View& content, double y) {
  auto line = std::make_shared<ui::View>(
      ui::Rect::make(0, y, ui::Screen::main().bounds().width(), 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  content.addSubview(line);
}

void GroupInfoRows::clear(ui::View& content) {
  // Walks a copy of the list, because removing a subview changes the content's own list during the
  // loop.
  for (const auto& subview : std::vector(content.subviews())) subview->removeFromSuperview();
}

// Picks a title and a value by type, then draws title, value and icon in that order, stopping at
// the first one that does not apply. A type outside "0" to "4" leaves the row untouched.
void GroupInfoRows::fillType(ui::View& content, const base::Json& group,
                             const std::function<bool(const std::string& type)>& gameIcon) {
  const std::string type = GameCommon::fieldText(group, "groupType");
  std::string name;
  // Stays unset when type "4" has a first tag that is not an object; the row then shows its title
  // alone. An empty text still counts as a value, so the label is added and the icon asked for.
  std::optional<std::string> value;
  if (type == "0") {
    name = "同城群";
    value = GameCommon::fieldText(group, "location");
  } else if (type == "1") {
    name = "粉丝群";
    value = GameCommon::fieldText(group, "groupOwner");
  } else if (type == "2") {
    name = "同阶群";
    value = GameCommon::fieldText(group, "powerStage");
  } else if (type == "3") {
    name = "同服群";
    value = GameCommon::fieldText(group, "gameRealm");
  } else if (type == "4") {
    name = "兴趣群";
    const auto tags = group.is_object() ? group.find("tags") : group.end();
    // The object test is repeated in front so that the iterator is dereferenced only after "tags"
    // was really found. A missing, non-array or empty list shows the fixed text below; otherwise
    // the first tag alone is used.
    if (!group.is_object() || tags == group.end() || !tags->is_array() || tags->empty()) {
      value = "Zorvi官方群组";
    } else if ((*tags)[0].is_object()) {
      value = GameCommon::fieldText((*tags)[0], "tagName");
    }
  } else {
    return;
  }
  content.addSubview(title(name));
  if (!value) return;
  const ui::Font font = ui::Font::boldSystemFont(14);
  content.addSubview(groupInfoLabel(ui::Rect::make(80, 0, 100, 40), *value, font,
                                    ui::Color::black(), ui::TextAlignment::Left));
  // Asked after the value is in place, so a row without a value never gets an icon.
  if (!gameIcon(type)) return;
  // The icon starts 10 points after the measured text, not after the 100-point label: a value 56
  // wide puts it at 80 + 56 + 10 = 146. The measuring font must stay the one the label uses.
  auto icon = std::make_shared<ui::ImageView>(
      ui::Rect::make(80 + groupInfoTextWidth(*value, font) + 10, 11, 17, 17));
  UIImageViewNetImage::setImageWithURL(
      *icon, ImageService::getImageUrl4(base::Json(GameCommon::putoutgameIconWithGameId(
                 GameCommon::fieldText(group, "gameid")))));
  content.addSubview(icon);
}

void GroupInfoRows::fillSmartInvite(ui::View& content) {
  content.addSubview(groupInfoLabel(ui::Rect::make(10, 10, 80, 20), "智能邀请",
                                    ui::Font::systemFont(14), ui::Color::rgb255(164, 164, 163),
                                    ui::TextAlignment::Left));
  content.addSubview(groupInfoLabel(ui::Rect::make(80, 10, 210, 20),
                                    "您可以立即邀请您游戏中的好友", ui::Font::systemFont(14),
                                    ui::Color::rgb255(41, 164, 246), ui::TextAlignment::Left));
}

void GroupInfoRows::fillLevel(ui::View& content, const base::Json& group) {
  content.addSubview(title("群状态"));
  auto level = groupInfoBadge(80, GameCommon::fieldText(group, "level"),
                              ui::Color::rgb255(179, 203, 224));
  content.addSubview(level);
  // Placed from the first badge's right edge, so it moves with the length of the level: a level
  // text 14 wide fills 80 to 104, and this badge starts at 109.
  content.addSubview(groupInfoBadge(level->frame().maxX() + 5,
                                    "活跃值" + GameCommon::fieldText(group, "activePoint"),
                                    ui::Color::rgb255(248, 200, 151)));
}

// Adds the count label first and then the heads, so the caller gets a label even when the group
// has no usable member list.
std::shared_ptr<ui::Label> GroupInfoRows::fillMemberHeads(ui::View& content, const base::Json& group,
                                                          bool countAlways,
                                                          const std::function<void(ui::Control&)>& tapped) {
  const std::string current = GameCommon::fieldText(group, "currentMemberNum");
  // With countAlways an empty current number is still written, as in "/200"; without it the label
  // is added with no text.
  const bool count = countAlways || !current.empty();
  auto countLabel = groupInfoLabel(ui::Rect::make(10, 30, 50, 20),
                                   count ? current + "/" + GameCommon::fieldText(group, "maxMemberNum") : "",
                                   ui::Font::systemFont(14), ui::Color::rgb255(164, 164, 163),
                                   ui::TextAlignment::Center);
  content.addSubview(countLabel);
  const auto members = group.is_object() ? group.find("memberList") : group.end();
  // Without a "memberList" array the row ends with the count; an empty array gives the same result
  // through the loop.
  if (!group.is_object() || members == group.end() || !members->is_array()) return countLabel;
  int64_t index = 0;
  for (const base::Json& member : *members) {
    // Heads are 40 wide and 45 apart, which leaves 5 points between them: they start at 80, 125,
    // 170 and so on.
    auto head = std::make_shared<ui::Button>(
        ui::Rect::make(80 + 45 * static_cast<double>(index), 10, 40, 40));
    head->layer()->setCornerRadius(5);
    head->setClipsToBounds(true);
    // Lets the callback find the member from the control it is given: tag 102 is the third entry
    // of "memberList".
    head->setTag(100 + index);
    UIButtonNetImage::setImageWithURL(
        *head, ImageService::getImageStr(base::Json(GameCommon::fieldText(member, "img")), 80),
        ui::ControlState::Normal, MImageCache::sharedImageCache().imageFromKey("people_man"));
    head->addTarget(tapped, ui::ControlEvents::TouchUpInside);
    content.addSubview(head);
    ++index;
  }
  return countLabel;
}

std::string GroupInfoRows::creationText(const base::Json& group) {
  return "创建于 " + DateTimeManager::singleton().compareRegisteredTime(
                         base::Json(GameCommon::fieldText(group, "createDate")));
}

// The callbacks hold the page weakly, so a request under way does not keep a closed page alive.
// Each one locks it first and does nothing when the page is gone, which also skips the
// notification and the deletions after a success.
void GroupInfoRows::withdrawApplication(const std::weak_ptr<BaseViewController>& weak,
                                        const std::string& groupId,
                                        const std::string& requestOwner) {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId}},
      [weak] {
        auto page = weak.lock();
        // A page without a spinner still sends the request; the two answers test the spinner again
        // before hiding it.
        if (!page || !page->hud) return;
        page->hud->setLabelText("处理中...");
        page->hud->show(true);
      },
      RequestCode::kGroupInfo251,
      [weak, groupId](const io::HttpOperationRef&, const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        base::NotificationCenter::defaultCenter().post("RefreshMyGroupList");
        // The stored messages and the group's record go only after the server accepted the
        // withdrawal; the failure callback leaves them in place.
        DataStoreManager::deleteGroupMsgWithSenderAndSayType(groupId);
        DataStoreManager::deleteGroupInfoByGoupId(groupId);
        page->showMessageWindowWithContent("取消成功", 0);
        // Popping comes last, after the page's own work. The locked pointer keeps the page alive
        // until the callback returns, even if the navigation stack lets go of it. A page outside
        // any navigation controller is not popped.
        if (auto* navigation = page->navigationController()) navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
      },
      requestOwner);
}
