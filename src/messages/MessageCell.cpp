#include "messages/MessageCell.h"

#include "app/GameCommon.h"
#include "app/MsgTypeManager.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "groups/GroupManager.h"
#include "app/MImageCache.h"
#include "store/ConversationRow.h"
#include "store/DataStoreManager.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/MsgNotifityView.h"

namespace {
}  // namespace

bool MessageCell::isTeamRow(const ConversationRow& row) {
  const int64_t type = MsgTypeManager::payloadTypeOf(row.payload);
  return type == 1 || type == 2;
}

bool MessageCell::isSignalOnlyKind(const std::string& msgType) {
  return msgType == "recommendfriend" || msgType == "sayHello" || msgType == "deletePerson" ||
         msgType == "dailynews" || msgType == "channel";
}

MessageCell::MessageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 12.5, 45, 45));
  headImageV->setBackgroundColor(ui::Color::clear());
  headImageV->layer()->setCornerRadius(5);
  headImageV->setClipsToBounds(true);
  contentView()->addSubview(headImageV);

  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(65, 12, width - 157, 20));
  nameLabel->setTextAlignment(ui::TextAlignment::Left);
  nameLabel->setBackgroundColor(ui::Color::clear());
  nameLabel->setFont(ui::Font::named("Helvetica-Bold", 15));
  contentView()->addSubview(nameLabel);

  contentLabel = std::make_shared<ui::Label>(ui::Rect::make(65, 28, width - 92, 40));
  contentLabel->setTextAlignment(ui::TextAlignment::Left);
  contentLabel->setBackgroundColor(ui::Color::clear());
  contentLabel->setFont(ui::Font::systemFont(14));
  contentLabel->setTextColor(ui::Color::rgb255(178, 178, 178));
  contentLabel->setNumberOfLines(2);
  contentView()->addSubview(contentLabel);

  timeLabel = std::make_shared<ui::Label>(ui::Rect::make(width - 90, 8, 80, 20));
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  timeLabel->setTextColor(ui::Color::white(0.6));
  timeLabel->setBackgroundColor(ui::Color::clear());
  timeLabel->setFont(ui::Font::systemFont(13));
  timeLabel->setAdjustsFontSizeToFitWidth(true);
  contentView()->addSubview(timeLabel);

  settingState = std::make_shared<ui::ImageView>(ui::Rect::make(width - 27, 37, 17, 17));
  settingState->setBackgroundColor(ui::Color::clear());
  settingState->setImage(MImageCache::sharedImageCache().imageFromKey("nor_soundSong"));
  contentView()->addSubview(settingState);

  lineLabel1 = std::make_shared<ui::Label>(ui::Rect::make(10, 45, width - 20, 0.5));
  lineLabel1->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  lineLabel1->setHidden(true);
  contentView()->addSubview(lineLabel1);

  dotV = std::make_shared<MsgNotifityView>(ui::Rect::make(44, 8, 22, 18));
  contentView()->addSubview(dotV);
}

void MessageCell::setMsgState(const ConversationRow& row) {
  if (row.msgType != "groupchat") {
    settingState->setHidden(true);
    return;
  }
  const std::string& groupId = row.groupId;
  const int64_t setting = GroupManager::getGroupMsgSettingState(groupId);
  if (setting == 1) {
    settingState->setHidden(false);
    settingState->setImage(MImageCache::sharedImageCache().imageFromKey("close_receive"));
    const bool mentioned = base::UserDefaults::standard().boolForKey(GameCommon::perUserKey("haveAiterme_" + groupId));
    const int64_t unread = base::integerValue(row.unRead);
    if (!mentioned && unread > 0) contentLabel->setText("有" + std::to_string(unread) + "条新消息");
    return;
  }
  if (setting == 2) {
    settingState->setHidden(false);
    settingState->setImage(MImageCache::sharedImageCache().imageFromKey("nor_soundSong"));
  } else {
    settingState->setHidden(true);
    settingState->setImage(nullptr);
  }
}

void MessageCell::setNotReadMsgCount(const ConversationRow& row) {
  const std::string& msgType = row.msgType;
  int64_t count = base::integerValue(row.unRead);
  if (msgType == "groupchat") {
    const std::string& groupId = row.groupId;
    if (GroupManager::getGroupMsgSettingState(groupId) == 1) {
      dotV->hide();
      return;
    }
    if (isTeamRow(row) && count == 0) count = DataStoreManager::getDSTeamNotificationMsgCount(groupId);
    setMsgUnreadCount(count, false);
    return;
  }
  setMsgUnreadCount(count, isSignalOnlyKind(msgType));
}

void MessageCell::setMsgUnreadCount(int64_t count, bool isSimple) {
  if (isSimple) {
    dotV->setMsgCount(count, true);
  } else {
    dotV->setMsgCount(count);
  }
}
