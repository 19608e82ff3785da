#pragma once
// The signed-in user's store, the tab bar with its badges, the fake application server and a
// conversation list on a visible window, with helpers that store conversation rows and read what
// the rows show.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "groups/GroupManager.h"
#include "groups/GroupMemberInfoManager.h"
#include "messages/MessageCell.h"
#include "messages/MessageView.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/MsgNotifityView.h"
#include "store/ConversationRow.h"

class ConversationListTest : public ::testing::Test, public MessageViewDelegate {
 protected:
  static constexpr const char* kMe = "10001";
  static constexpr const char* kToken = "tok-5f3a9c1e7b";

  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    server_.setFallback(serving::ScriptedAppServer::Answer::entity(nullptr, "1"));
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    tabs_ = Custom_tabbar::allocWithZone();
    tabs_->loadViewIfNeeded();
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window_->makeKeyAndVisible();
    list_ = std::make_shared<MessageView>(ui::Rect::make(0, 64, 320, 454));
    list_->setDelegate(this);
    window_->addSubview(list_);
    window_->layoutIfNeeded();
  }

  void TearDown() override {
    list_->setDelegate(nullptr);
    window_->setHidden(true);
    base::drainAllLoops();
    GroupManager::singleton().setGroupCache(base::Json::object());
    GroupMemberInfoManager::singleton().clearUserCache();
  }

  // MessageViewDelegate: what the list asked the tab to do.
  void clearNotificationMethod() override { ++cleared_; }
  void messageViewOnClick(MessageView&, std::shared_ptr<ui::ViewController> controller, bool present) override {
    opened_.push_back(controller);
    presents_.push_back(present);
  }

  // A conversation record; later ones are newer (the list shows them first).
  void storeRow(base::Json fields) {
    ++stored_;
    store::saveNow([&](db::Context& context) {
      auto row = context.create("DSThumbMsgs");
      row->set("sayHiType", "1");
      row->set("receiveTime", std::to_string(1700000000000LL + stored_));
      for (auto it = fields.begin(); it != fields.end(); ++it) row->set(it.key(), it.value());
    });
  }

  // What tab i's badge shows: "" when hidden, "dot", or the number's text.
  std::string badge(size_t tab) const {
    const auto& view = tabs_->tab_dot().at(tab);
    if (view->isHidden() || !view->isShowingBadge()) return "";
    return view->isDot() ? "dot" : view->countLabel()->text();
  }

  // The rows in order, by the key (senderId unless asked otherwise).
  std::vector<std::string> rows(const char* key = "senderId") const {
    std::vector<std::string> values;
    for (const auto& row : list_->allMsgArray()) values.push_back(row->text(key));
    return values;
  }
  std::string rowField(size_t index, const char* key) const {
    return list_->allMsgArray().at(index)->text(key);
  }

  // The cell the table shows for row i.
  std::shared_ptr<MessageCell> cell(int64_t row) {
    list_->m_messageTable()->layoutIfNeeded();
    return std::dynamic_pointer_cast<MessageCell>(list_->m_messageTable()->cellForRow(ui::IndexPath{0, row}));
  }
  static std::string badgeOf(const MessageCell& cell) {
    if (cell.dotV->isHidden() || !cell.dotV->isShowingBadge()) return "";
    return cell.dotV->isDot() ? "dot" : cell.dotV->countLabel()->text();
  }

  test::FakeAppServer server_;
  std::shared_ptr<Custom_tabbar> tabs_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<MessageView> list_;
  std::vector<std::shared_ptr<ui::ViewController>> opened_;
  std::vector<bool> presents_;
  int cleared_ = 0;
  int64_t stored_ = 0;
};
