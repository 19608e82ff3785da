// The user page's table: eight sections, their rows and heights, the strips between them, the
// scrolling inset and the taps on the rows.

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "channels/ChannelIconImageFactory.h"
#include "channels/views/ZVChannelTableViewCell.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/views/MyCharacterCell.h"
#include "characters/views/touxianTableViewCell.h"
#include "media/UIImageViewNetImage.h"
#include "messages/emoji/WBStatusHelper.h"
#include "net/ImageService.h"
#include "net/UserManager.h"
#include "profile/editor/BaseUserInfoCell.h"
#include "profile/levels/UserLevelCell.h"
#include "profile/page/GroupTableViewCell.h"
#include "profile/page/MyStateTableCell.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/page/VAuthCell.h"
#include "profile/page/zanFansAndInfoCell.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/ProgressBarView.h"
#include "profile/views/UserRegistTimeCell.h"

namespace {

// The values are the table's section indexes and must run from 0 to kSections - 1. The
// registration section has no case of its own in the row, height and cell switches: it is served
// by their default branches, so a section added without its own cases would be treated like it.
enum UserPageSection : int64_t {
  kPhotoSection = 0,
  kHeaderSection = 1,
  kInfoSection = 2,
  kTitleSection = 3,
  kCharacterSection = 4,
  kChannelSection = 5,
  kGroupSection = 6,
  kRegistrationSection = 7,
};

// Row heights and label frames are both worked out from this one width, so a text is measured the
// same way in heightForRow and in cellForRow.
double userTableWidth() { return ui::Screen::main().bounds().width(); }

// Lists come from the server's data and may be missing; a value that is not an array counts as
// empty.
size_t userTableCount(const base::Json& list) { return list.is_array() ? list.size() : 0; }

// Returns a reference into the list, valid only while the list stays unchanged. A row outside it
// gives a shared null value, which matters because empty sections still have a row 0.
const base::Json& userTableEntry(const base::Json& list, int64_t row) {
  static const base::Json kNone;
  if (!list.is_array() || row < 0 || static_cast<size_t>(row) >= list.size()) return kNone;
  return list[static_cast<size_t>(row)];
}

// The height a text needs in the 14-point system font within the width and the height cap.
double userTableTextHeight(const std::string& text, double width, double cap) {
  return NSStringStringFrame::boundingRectWithSize(text, {width, cap}, ui::Font::systemFont(14)).height;
}

double userTableTextWidth(const std::string& text) {
  return NSStringStringFrame::boundingRectWithSize(text, {userTableWidth(), 25}, ui::Font::systemFont(12))
      .width;
}

// Hands back a reused cell when there is one of the right type and makes a new one otherwise. A
// reused cell keeps what an earlier row set on it, which is why the branches of cellForRow set
// hidden flags, texts and pictures in both directions.
template <typename Cell>
std::shared_ptr<Cell> userTableCell(ui::TableView& tableView, const std::string& identifier,
                                    ui::TableViewCellStyle style = ui::TableViewCellStyle::Default) {
  auto cell = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCell(identifier));
  if (!cell) cell = std::make_shared<Cell>(style, identifier);
  return cell;
}

// Covers a character that could not be found, 404, and a game without support, "notSupport". The
// row is then drawn without looking at the "auth" field.
bool userTableFailedCharacter(const base::Json& character) {
  const std::string failed = GameCommon::fieldText(character, "failedmsg");
  return base::integerValue(failed) == 404 || failed == "notSupport";
}

}  // namespace

// A list section has at least one row even when its list is empty: no characters give 1 row, three
// give 3. That spare row gets height 0 and a hidden cell, so it takes no space. The fourth info
// row, the verification, exists only when superstar is "1".
int64_t NewUserInfoController::numberOfRows(ui::TableView&, int64_t section) {
  if (!hostInfo_) return section == kInfoSection ? 3 : 1;
  switch (section) {
    case kInfoSection:
      return hostInfo_->superstar == "1" ? 4 : 3;
    case kCharacterSection:
      return std::max<int64_t>(1, static_cast<int64_t>(userTableCount(hostInfo_->charactersArr)));
    case kChannelSection:
      return std::max<int64_t>(1, static_cast<int64_t>(userTableCount(myChannelList_)));
    case kGroupSection:
      return std::max<int64_t>(1, static_cast<int64_t>(userTableCount(hostInfo_->groupList)));
    default:
      return 1;
  }
}

// Has to agree with cellForRow case by case: the same test that hides a cell there gives 0 here,
// and texts are measured with the same width and cap. Change either side only together with the
// other.
double NewUserInfoController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const double width = userTableWidth();
  const HostInfo empty;
  // Before data has come an empty HostInfo takes its place, so the same rules apply and the
  // optional rows collapse without null checks.
  const HostInfo& host = hostInfo_ ? *hostInfo_ : empty;
  switch (indexPath.section) {
    case kPhotoSection:
      // The wall sets its own height, so the table has to be reloaded after the wall changes size.
      return m_photoWall_ ? m_photoWall_->frame().height() : 0;
    case kHeaderSection:
      return 62.5;
    case kInfoSection:
      switch (indexPath.row) {
        case 0:
          return 41.5;
        case 1:
          return host.state.is_object() && !host.state.empty() ? 68 : 0;
        case 2:
          return GameCommon::isEmtity(host.signature)
                     ? 0
                     : userTableTextHeight(host.signature, width - 100, 200) + 24.5;
        default:
          return userTableTextHeight(host.superremark, width - 118, 200) + 24.5;
      }
    case kTitleSection:
      // A title row only when a title is shown: every title hidden leaves nothing to show.
      return userTableCount(host.achievementArray) > 0 &&
                     !CharacterAndTitleService::singleton().getShowTitle(host.achievementArray).is_null()
                 ? 50
                 : 0;
    case kCharacterSection:
      return userTableCount(host.charactersArr) > 0 ? 50 : 0;
    case kChannelSection:
      return userTableCount(myChannelList_) > 0 ? 40 : 0;
    case kGroupSection:
      return userTableCount(host.groupList) > 0 ? 41 : 0;
    default:
      return 29;
  }
}

// Adds to the footer strip that each section has. Between groups and registration the gap is 7.5 +
// 7.5 = 15, while the title row follows the info section after 7.5 alone. The channel strip goes
// when there are no channels, so the empty section adds no second gap.
double NewUserInfoController::heightForHeader(ui::TableView&, int64_t section) {
  switch (section) {
    case kPhotoSection:
    case kHeaderSection:
    case kTitleSection:
      return 0;
    case kChannelSection:
      return userTableCount(myChannelList_) > 0 ? kSectionStrip : 0;
    default:
      return kSectionStrip;
  }
}

// The same strip serves all sections; where heightForHeader gives 0, it has no room to show.
std::shared_ptr<ui::View> NewUserInfoController::viewForHeader(ui::TableView&, int64_t) {
  auto strip = std::make_shared<ui::View>(ui::Rect::make(0, 0, userTableWidth(), kSectionStrip));
  strip->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  return strip;
}

// Lets the top inset follow the scrolling up to 6.5: an offset of 4 sets -4, and an offset of 100
// sets -6.5. While the table is pulled down, with a negative offset, the inset stays as it was.
void NewUserInfoController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double y = scrollView.contentOffset().y;
  if (y < 0) return;
  scrollView.setContentInset(ui::EdgeInsets{y <= 6.5 ? -y : -6.5, 0, 0, 0});
}

std::shared_ptr<ui::TableViewCell> NewUserInfoController::cellForRow(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  // An empty HostInfo lets each branch below read its fields without null checks. It stays in
  // hostInfo_, so elsewhere a set pointer does not mean a loaded user; hasLoadedUser checks the id
  // for that reason.
  if (!hostInfo_) hostInfo_ = std::make_shared<HostInfo>();
  // Not const: drawing also writes the worked-out registration and post times back into the
  // HostInfo.
  HostInfo& host = *hostInfo_;
  const double width = userTableWidth();
  const ui::Color grey = ui::Color::rgb255(164, 164, 163);
  const int64_t row = indexPath.row;

  switch (indexPath.section) {
    case kPhotoSection: {
      auto cell = userTableCell<ui::TableViewCell>(tableView, "Cells", ui::TableViewCellStyle::Subtitle);
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      // Held in a variable of its own, since the loop removes views from the cell while walking
      // over them. The cell is emptied first because it may still hold what an earlier draw added.
      const auto subviews = cell->contentView()->subviews();
      for (const auto& subview : subviews) subview->removeFromSuperview();
      cell->contentView()->addSubview(m_photoWall_);
      return cell;
    }
    case kHeaderSection: {
      auto cell = userTableCell<zanFansAndInfoCell>(tableView, "zanFansAndInfo");
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
      // Only "0" is shown as male; other values, an empty one included, take the other pictures.
      if (host.gender == "0") {
        cell->m_ageLabel->setText(host.age.empty() ? "0" : host.age);
        cell->sexImage->setImage(ui::Image::named("boy"));
        cell->sexAndAgeView->setImage(ui::Image::named("boy_gen_bg"));
      } else {
        cell->m_ageLabel->setText(host.age);
        cell->sexImage->setImage(ui::Image::named("girl"));
        cell->sexAndAgeView->setImage(ui::Image::named("gir_gen_bg"));
      }
      base::Json games = base::Json::array();
      // A user without game ids gives an empty array, which is still handed to the cell so that a
      // reused one does not keep its earlier icons.
      if (auto ids = GameCommon::getGameids(host.gameids)) {
        for (const std::string& id : *ids) games.push_back(id);
      }
      cell->setGameIconUIView(games);
      cell->zanLabel->setText(GameCommon::getNewStringWithId(host.zanNum));
      cell->fansLabel->setText(GameCommon::getNewStringWithId(host.fanNum));
      if (isOwnPage()) {
        cell->distanceLB->setHidden(true);
      } else {
        cell->distanceLB->setHidden(false);
        cell->distanceLB->setText(GameCommon::getTimeAndDistWithTime(
            GameCommon::getNewStringWithId(host.updateTime), GameCommon::getNewStringWithId(host.distrance)));
      }
      cell->timeLB->setText("");
      cell->IDLabel->setText(host.userId);
      cell->m_starSignLabel->setText(host.starSign);
      // The labels are laid out from the right edge, so each position depends on the measured
      // texts to its right. At width 320, with fans text 20 wide and zan text 30 wide, the fans
      // number starts at 290, its icon at 260, the zan number at 212 and its icon at 182. Texts
      // must therefore be set before this point.
      const double d = userTableTextWidth(cell->distanceLB->text());
      cell->distanceLB->setFrame(ui::Rect::make(width - 15 - d, 3, d, 25));
      cell->distanceLB->setTextColor(grey);
      cell->timeLB->setTextColor(grey);
      const double f = userTableTextWidth(cell->fansLabel->text());
      const double z = userTableTextWidth(cell->zanLabel->text());
      cell->fansLabel->setFrame(ui::Rect::make(width - 10 - f, 36, f, 25));
      cell->fans->setFrame(ui::Rect::make(width - 40 - f, 36, 25, 25));
      cell->zanLabel->setFrame(ui::Rect::make(width - 58 - f - z, 36, z, 25));
      cell->zan->setFrame(ui::Rect::make(width - 88 - f - z, 36, 25, 25));
      // Starts at the fans icon and is wider than icon and number together, so a tap on either one
      // hits the button.
      cell->fansButton->setFrame(ui::Rect::make(width - 40 - f, 36, f + 50, 25));
      return cell;
    }
    case kInfoSection:
      // The four info rows are built after the switch, chosen by row.
      break;
    case kTitleSection: {
      auto cell = userTableCell<touxianTableViewCell>(tableView, "myTitleObjTableCell");
      cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
      const base::Json title = userTableCount(host.achievementArray) > 0
                                   ? CharacterAndTitleService::singleton().getShowTitle(host.achievementArray)
                                   : base::Json();
      // Null means either no titles at all or none that may be shown. heightForRow makes the same
      // call and gives such a row height 0; the cell is also hidden and closed to taps.
      if (title.is_null()) {
        cell->setHidden(true);
        cell->setUserInteractionEnabled(false);
        cell->touxianImage->setHidden(true);
        cell->touxianTitleLabel->setHidden(true);
        cell->touxianLabel->setHidden(false);
        cell->noTitle->setHidden(false);
        cell->noTitle->setText("暂无头衔");
        return cell;
      }
      cell->setHidden(false);
      cell->setUserInteractionEnabled(true);
      const base::Json titleObj = title.contains("titleObj") ? title["titleObj"] : base::Json();
      // The same number picks both picture and colour: "3" loads "rarenum_small_3" and asks for
      // the colour of level 3.
      const std::string rarenum = GameCommon::fieldText(titleObj, "rarenum");
      cell->touxianImage->setHidden(false);
      cell->touxianImage->setImage(ui::Image::named("rarenum_small_" + rarenum));
      cell->noTitle->setHidden(true);
      cell->touxianTitleLabel->setHidden(false);
      cell->touxianTitleLabel->setText(GameCommon::fieldText(titleObj, "title"));
      // Negative numbers are raised to 0 before the cast, because -1 turned unsigned would become
      // a huge level.
      cell->touxianTitleLabel->setTextColor(GameCommon::getAchievementColorWithLevel(
          static_cast<uint64_t>(std::max<int64_t>(0, base::integerValue(rarenum)))));
      return cell;
    }
    case kCharacterSection: {
      auto cell = userTableCell<MyCharacterCell>(tableView, "myCharactera");
      const size_t count = userTableCount(host.charactersArr);
      cell->roleLabel->setHidden(row != 0);
      // Inner rows end in the short line and the last one in the long line: of three characters,
      // rows 0 and 1 get the short one and row 2 the long one. Adding 1 to the row avoids count -
      // 1, which would wrap round for an empty list.
      const bool last = count == 0 || static_cast<size_t>(row) + 1 >= count;
      cell->shortLineLabe->setHidden(last);
      cell->LongLineLabel->setHidden(!last);
      // These views are hidden for the empty row and shown for a character as one group, so a
      // reused cell never mixes the two looks. A view added to the character layout belongs in
      // this list.
      const std::vector<std::shared_ptr<ui::View>> parts = {cell->heardImg, cell->authBg, cell->nameLabel,
                                                            cell->realmLabel, cell->gameImg, cell->pveLabel,
                                                            cell->pveTitle};
      if (count == 0) {
        cell->setHidden(true);
        for (const auto& part : parts) part->setHidden(true);
        cell->noCharacterLabel->setHidden(false);
        return cell;
      }
      cell->setHidden(false);
      for (const auto& part : parts) part->setHidden(false);
      cell->noCharacterLabel->setHidden(true);
      const base::Json& character = userTableEntry(host.charactersArr, row);
      const std::string gameId = GameCommon::fieldText(character, "gameid");
      const std::string img = GameCommon::fieldText(character, "img");
      cell->realmLabel->setText(GameCommon::fieldText(character, "simpleRealm") + " " +
                                GameCommon::fieldText(character, "value1"));
      cell->authBg->setHidden(false);
      const auto placeholder = ui::Image::named("clazz_icon.png");
      // A failed character gets the placeholder and the "chara_auth_3" badge, except in game "3",
      // which keeps its own picture and has no badge.
      if (userTableFailedCharacter(character)) {
        if (gameId == "3") {
          UIImageViewNetImage::setImageWithURL(*cell->heardImg, ImageService::getImageUrl3(img, 80), placeholder);
          cell->authBg->setImage(nullptr);
        } else {
          cell->authBg->setImage(ui::Image::named("chara_auth_3"));
          // A reused cell may still be loading the picture of an earlier row; without the cancel
          // it could arrive later and replace the placeholder. The same holds for the empty
          // picture and the empty game icon below.
          UIImageViewNetImage::cancelCurrentImageLoad(*cell->heardImg);
          cell->heardImg->setImage(placeholder);
        }
      } else {
        if (img.empty()) {
          UIImageViewNetImage::cancelCurrentImageLoad(*cell->heardImg);
          cell->heardImg->setImage(placeholder);
        } else {
          UIImageViewNetImage::setImageWithURL(*cell->heardImg, ImageService::getImageUrl3(img, 80), placeholder);
        }
        // Outside game "3", "1" gives the first badge and "0" the second; another value clears the
        // badge, so none is left over from an earlier row.
        const std::string auth = GameCommon::fieldText(character, "auth");
        if (gameId == "3") {
          cell->authBg->setImage(nullptr);
        } else if (auth == "1") {
          cell->authBg->setImage(ui::Image::named("chara_auth_1"));
        } else if (auth == "0") {
          cell->authBg->setImage(ui::Image::named("chara_auth_2"));
        } else {
          cell->authBg->setImage(nullptr);
        }
      }
      cell->setRowIndex(row);
      const std::string icon = GameCommon::putoutgameIconWithGameId(gameId);
      if (icon.empty()) {
        UIImageViewNetImage::cancelCurrentImageLoad(*cell->gameImg);
        cell->gameImg->setImage(nullptr);
      } else {
        UIImageViewNetImage::setImageWithURL(*cell->gameImg, ImageService::getImageUrl4(icon));
      }
      cell->nameLabel->setText(GameCommon::fieldText(character, "name"));
      cell->pveLabel->setText(GameCommon::fieldText(character, "value3"));
      cell->pveTitle->setText(GameCommon::fieldText(character, "value2"));
      return cell;
    }
    case kChannelSection: {
      auto cell = userTableCell<ZVChannelTableViewCell>(tableView, "channelListCell");
      // The single row of an empty section: heightForRow gives it 0, and it takes no taps.
      if (userTableCount(myChannelList_) == 0) {
        cell->setHidden(true);
        cell->setUserInteractionEnabled(false);
        cell->countLable->setHidden(true);
        cell->titleLable->setHidden(true);
        cell->nameLable->setHidden(false);
        cell->introLable->setHidden(false);
        return cell;
      }
      cell->setHidden(false);
      cell->setUserInteractionEnabled(true);
      // The caption and the count are hidden first and brought back for row 0 only, since a reused
      // cell may have been the first row before.
      cell->countLable->setHidden(true);
      cell->titleLable->setHidden(true);
      const base::Json& channel = userTableEntry(myChannelList_, row);
      cell->channelImage->setImage(ChannelIconImageFactory::getChannelIconImageForChannelType(
          base::integerValue(GameCommon::fieldText(channel, "type"))));
      // Below four channels a row opens its own channel and turns grey under the finger. From four
      // on a tap opens the whole list whichever row is hit, so no single row is highlighted.
      // didSelectRow uses the same limit, and the two must change together.
      cell->setSelectionStyle(channelNum_ < 4 ? ui::TableViewCellSelectionStyle::Gray
                                              : ui::TableViewCellSelectionStyle::None);
      if (row == 0) {
        cell->titleLable->setHidden(false);
        cell->titleLable->setText("频道");
        cell->countLable->setHidden(channelNum_ < 4);
        if (channelNum_ >= 4) cell->countLable->setText(std::to_string(channelNum_));
      }
      cell->nameLable->setText(GameCommon::fieldText(channel, "name"));
      const std::string daShen = GameCommon::fieldText(channel, "daShen");
      const std::string state = GameCommon::fieldText(channel, "state");
      // A negative state is a marker and not a figure to show: "-1" leaves only the daShen text,
      // or hides the label when that is empty too. Otherwise the two texts are joined.
      if (base::integerValue(state) >= 0) {
        cell->introLable->setHidden(false);
        cell->introLable->setText(daShen + state);
      } else if (daShen.empty()) {
        cell->introLable->setHidden(true);
      } else {
        cell->introLable->setHidden(false);
        cell->introLable->setText(daShen);
      }
      return cell;
    }
    case kGroupSection: {
      auto cell = userTableCell<GroupTableViewCell>(tableView, "groupCell");
      // Mirrors the height of 0 for a user without groups; the hidden cell also refuses taps.
      if (userTableCount(host.groupList) == 0) {
        cell->setHidden(true);
        cell->setUserInteractionEnabled(false);
        cell->groupImage->setHidden(true);
        cell->groupName->setHidden(true);
        cell->groupLB->setHidden(false);
        cell->noGroup->setHidden(false);
        cell->countLabel->setHidden(true);
        return cell;
      }
      cell->setHidden(false);
      cell->setUserInteractionEnabled(true);
      const base::Json& group = userTableEntry(host.groupList, row);
      UIImageViewNetImage::setImageWithURL(
          *cell->groupImage, ImageService::getImageUrl3(GameCommon::fieldText(group, "backgroundImg"), 40),
          ui::Image::named("group_icon"));
      cell->relationLB->setHidden(false);
      cell->groupName->setHidden(false);
      cell->groupImage->setHidden(false);
      cell->noGroup->setHidden(true);
      cell->countLabel->setHidden(true);
      const std::string ship = GameCommon::fieldText(group, "groupUsershipType");
      // Here "0" is the owner and "1" an administrator; another value leaves the label empty,
      // which also clears a reused cell.
      cell->relationLB->setText(ship == "1" ? "管理员" : ship == "0" ? "群主" : "");
      // The limit of four is tested against the total in groupNum, not against the length of
      // groupList, and didSelectRow tests it in the same way.
      const int64_t groupNum = base::integerValue(host.groupNum);
      cell->setSelectionStyle(groupNum < 4 ? ui::TableViewCellSelectionStyle::Gray
                                           : ui::TableViewCellSelectionStyle::None);
      cell->groupName->setText(GameCommon::fieldText(group, "groupName"));
      // The caption, and from four groups on the total, stand on the first row only. The total was
      // hidden above, so the other rows need no reset for it.
      if (row == 0) {
        cell->groupLB->setHidden(false);
        if (groupNum >= 4) {
          cell->countLabel->setHidden(false);
          cell->countLabel->setText(GameCommon::getNewStringWithId(host.groupNum));
        }
      } else {
        cell->groupLB->setHidden(true);
      }
      return cell;
    }
    default: {
      auto cell = userTableCell<UserRegistTimeCell>(tableView, "Cellsssaa", ui::TableViewCellStyle::Subtitle);
      cell->setBackgroundColor(ui::Color::clear());
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      // The text is worked out from createTime once and kept in the HostInfo, so later draws reuse
      // it for as long as that object is in place.
      if (host.activeTime.empty()) {
        const std::string time = DateTimeManager::singleton().compareRegisteredTime(host.createTime);
        cell->timeText->setText("注册时间 " + time);
        host.activeTime = time;
      } else {
        cell->timeText->setText("注册时间 " + host.activeTime);
      }
      // The text is measured and centred: 120 wide on a screen of 320, it starts at 100. The
      // height of 29 is the row's own height.
      const double w = NSStringStringFrame::boundingRectWithSize(cell->timeText->text(), {width, 30},
                                                                 ui::Font::systemFont(12))
                           .width;
      cell->timeText->setFrame(ui::Rect::make((width - w) / 2, 0, w, 29));
      return cell;
    }
  }

  // Section 2: level, latest post, signature, verification.
  if (row == 0) {
    auto cell = userTableCell<UserLevelCell>(tableView, "myleve");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The bar's full length is the sum of both figures. With base 100, needed 100 and experience
    // 50 the total is 200, the bar stands at 0.25 and the text reads "50/200". A total below 1 is
    // raised to 1, so missing figures cannot cause a division by zero.
    int64_t total = base::integerValue(host.needExperience) + base::integerValue(host.baseExperience);
    if (total < 1) total = 1;
    cell->setExperience(static_cast<float>(base::integerValue(host.experience)) / static_cast<float>(total),
                        host.experience + "/" + std::to_string(total));
    cell->leveText->setText("LV." + host.level);
    // The level text has no fixed place: it sits 5 points right of the bar at the bar's height, so
    // it follows the cell's own layout.
    const ui::Rect bar = cell->progressBarView->frame();
    cell->leveText->setFrame(ui::Rect::make(bar.maxX() + 5, bar.minY(), 45, bar.height()));
    return cell;
  }
  if (row == 1) {
    auto cell = userTableCell<MyStateTableCell>(tableView, "mystate");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    // The same test as in heightForRow, which gives the row 68 with a post and 0 without.
    if (host.state.is_object() && !host.state.empty()) {
      cell->setHidden(false);
      cell->titleLabel->setText(GameCommon::fieldText(host.state, "msg"));
      cell->headImageV->setHidden(false);
      UIImageViewNetImage::setImageWithURL(*cell->headImageV,
                                           ImageService::getImageStr(GameCommon::fieldText(host.state, "img"), 80));
      // A post's time as every feed tells it, as of now.
      host.stateTime = WBStatusHelper::stringWithPostTime(GameCommon::fieldText(host.state, "createDate"));
      cell->timeLabel->setText(host.stateTime);
      // Limits the text to 33.5 so that it fits the fixed row: 17 stays 17, while 34 becomes 33.5.
      // With the top margin of 12 it then ends at 45.5.
      double h = userTableTextHeight(cell->titleLabel->text(), width - 143, 40);
      if (h > 33.4) h = 33.5;
      cell->titleLabel->setFrame(ui::Rect::make(65, 12, width - 143, h));
    } else {
      cell->setHidden(true);
      cell->headImageV->setHidden(true);
      cell->titleLabel->setText("暂无新的动态");
      cell->timeLabel->setText("");
    }
    return cell;
  }
  if (row == 2) {
    auto cell = userTableCell<BaseUserInfoCell>(tableView, "IdAndsignature2");
    // heightForRow gives 0 by the same test, so the hidden cell leaves no gap.
    if (GameCommon::isEmtity(host.signature)) {
      cell->setHidden(true);
      return cell;
    }
    cell->setHidden(false);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->endTextLable->setHidden(true);
    cell->titleTextLable->setText("签名");
    cell->contentTextLable->setText(host.signature);
    // Width and cap repeat those in heightForRow. The separator lands at h + 24 and fills the last
    // half point of the row, so a change to these figures needs the same change there.
    const double h = userTableTextHeight(host.signature, width - 100, 200);
    cell->contentTextLable->setFrame(ui::Rect::make(65, 12, width - 100, h));
    cell->lineLabel2->setFrame(ui::Rect::make(0, h + 24, width, 0.5));
    return cell;
  }
  // Only row 3 comes this far, and numberOfRows offers it only when superstar is "1".
  auto cell = userTableCell<VAuthCell>(tableView, "IdAndsignature122");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->endTextLable->setHidden(true);
  cell->titleTextLable->setText("认证");
  cell->contentTextLable->setText(host.superremark);
  // Measured at width - 118, narrower than the signature, because the text starts at 85 instead of
  // 65; heightForRow uses the same width.
  const double h = userTableTextHeight(host.superremark, width - 118, 200);
  cell->contentTextLable->setFrame(ui::Rect::make(85, 12, width - 118, h));
  cell->lineLabel2->setFrame(ui::Rect::make(0, h + 24, width, 0.5));
  return cell;
}

// Takes the row's highlight away first, so that it goes even when the tap opens nothing. Each case
// then repeats the limits and empty checks used for drawing, which keeps the tap in line with what
// the row shows.
void NewUserInfoController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (!hostInfo_) return;
  const HostInfo& host = *hostInfo_;
  const std::string myId = GameCommon::myUserId();
  const int64_t row = indexPath.row;
  switch (indexPath.section) {
    case kInfoSection: {
      // Of the info rows only the latest post reacts, and only once the user's id is known.
      if (row != 1 || GameCommon::isEmtity(host.userId)) return;
      if (host.userId == myId) {
        // The own posts screen gets name and picture from UserManager's copy of the signed-in
        // user, not from the page; another user's screen gets the id and the relation instead.
        const base::Json me = UserManager::singleton().getUser(myId);
        pushScreen(ScreenRegistry::make("MyCircleViewController",
                                        base::Json{{"userId", myId},
                                                   {"nickNmaeStr", GameCommon::fieldText(me, "nickname")},
                                                   {"imageStr", GameCommon::fieldText(me, "img")}}),
                   true);
      } else {
        pushScreen(ScreenRegistry::make("PersonCircleViewController",
                                        base::Json{{"userId", host.userId}, {"shipType", host.relation}}),
                   true);
      }
      return;
    }
    case kTitleSection: {
      if (userTableCount(host.achievementArray) == 0) return;
      // Asks for the shown title again rather than taking the first of the array, so the detail
      // screen opens on the title the row displays. It is passed as a list of one, and the row, 0
      // in this section, is the index into it.
      const base::Json title = CharacterAndTitleService::singleton().getShowTitle(host.achievementArray);
      // Every title hidden: there is no title to show.
      if (title.is_null()) return;
      pushScreen(ScreenRegistry::make("TitleObjDetailViewController",
                                      base::Json{{"titleObjArray", base::Json::array({title})},
                                                 {"showIndex", row},
                                                 {"isFriendTitle", true}}),
                 true);
      return;
    }
    case kCharacterSection: {
      if (userTableCount(host.charactersArr) == 0) return;
      const base::Json& character = userTableEntry(host.charactersArr, row);
      const std::string gameId = GameCommon::fieldText(character, "gameid");
      const std::string failed = GameCommon::fieldText(character, "failedmsg");
      // Characters without a detail page stop here, before a screen is chosen. Game "3" has its
      // own message, which wins even when the character has also failed.
      if (failed == "404" || failed == "notSupport" || gameId == "3") {
        showMessageWithContent(gameId == "3" ? "该游戏暂不支持角色详情展示"
                                             : "无法获取角色详情数据,由于角色不存在或暂不支持");
        return;
      }
      // Game "2" has its own native screen; the remaining games share the H5 one.
      if (gameId == "2") {
        pushScreen(ScreenRegistry::make("ViewController",
                                        base::Json{{"isSwitch", !isOwnPage()},
                                                   {"characterId", GameCommon::fieldText(character, "id")},
                                                   {"gameID", gameId},
                                                   {"characterName", GameCommon::fieldText(character, "name")},
                                                   {"isbtn", true},
                                                   {"realm", GameCommon::fieldText(character, "realm")}}),
                   false);
        return;
      }
      pushScreen(ScreenRegistry::make("H5CharacterDetailsViewController",
                                      base::Json{{"characterId", GameCommon::fieldText(character, "id")},
                                                 {"gameId", gameId},
                                                 {"realm", GameCommon::fieldText(character, "realm")},
                                                 {"myViewType", 0},
                                                 {"characterName", GameCommon::fieldText(character, "name")}}),
                 false);
      return;
    }
    case kChannelSection: {
      // From four channels on, a tap on any row leads to the full list, matching the missing
      // highlight in cellForRow.
      if (channelNum_ >= 4) {
        pushScreen(ScreenRegistry::make("MyChannelListController", base::Json{{"userId", userId_}}), false);
        return;
      }
      const base::Json& channel = userTableEntry(myChannelList_, row);
      // A row without an entry in the list gives null, and then nothing is opened.
      if (!channel.is_null()) actionChannelItem(channel);
      return;
    }
    case kGroupSection: {
      // The same limit of four as for the channels, taken from the total that the first row
      // displays.
      if (base::integerValue(host.groupNum) >= 4) {
        pushScreen(ScreenRegistry::make("MyGroupListController", base::Json{{"userId", userId_}}), false);
        return;
      }
      pushScreen(ScreenRegistry::make("MyGroupInfomationController2",
                                      base::Json{{"groupId", GameCommon::fieldText(userTableEntry(host.groupList, row), "groupId")}}),
                 false);
      return;
    }
    default:
      return;
  }
}
