#pragma once
// The characters of one game guild on one realm, 20 a page ("219"), each bound to a user or to
// nobody. A bound row offers the owner's page or reporting the character; an unbound one binds it
// to the user at once ("115" then "118") or invites a friend to bind it.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

namespace ui {
class AlertView;
class Label;
}  // namespace ui

class GuildMembersViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "cell";
  static constexpr double kRowHeight = 60;
  static constexpr const char* kPageSize = "20";
  static constexpr int64_t kUnboundAlertTag = 1001;
  static constexpr int64_t kBoundAlertTag = 1002;
  static constexpr int64_t kBoundElsewhereAlertTag = 18;
  static constexpr const char* kBoundElsewhereCode = "100014";

  ~GuildMembersViewController() override;

  // Given before the push: the guild (also the title), its realm and its game.
  const std::string& guildStr() const { return guildStr_; }
  void setGuildStr(std::string value) { guildStr_ = std::move(value); }
  const std::string& realmStr() const { return realmStr_; }
  void setRealmStr(std::string value) { realmStr_ = std::move(value); }
  const std::string& gameidStr() const { return gameidStr_; }
  void setGameidStr(std::string value) { gameidStr_ = std::move(value); }

  void viewDidLoad() override;
  // Asks for page m_pageCount.
  void getguildMembersFromNet();
  void headerRefreshing() override;
  void footerRefreshing() override;
  void didClickHelp();

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // The member as the binding page reads it.
  static base::Json getBinDic(const base::Json& record);
  // "115" for the member, then "118" with the answer.
  void bangdingroleWithdic(const base::Json& record);
  void addCharacter(const std::string& gameId, const std::string& characterId);
  // The server's message in an alert, except for the expired session.
  void shoowErrorMsg(const base::Json& error);
  static std::string headPlaceholderImage(const std::string& gender);
  // The query naming the member for the certification page, each value escaped.
  std::string certificationParams(const base::Json& record) const;

  const base::Json& m_dataArray() const { return m_dataArray_; }
  int64_t m_pageCount() const { return m_pageCount_; }
  int64_t m_infoNum() const { return m_infoNum_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::AlertView>& alertView1() const { return alertView1_; }
  const std::shared_ptr<ui::AlertView>& rowAlert() const { return rowAlert_; }

 private:
  std::weak_ptr<GuildMembersViewController> weakGuild();
  void endRefreshing();
  // The member of the open alert, if it is still listed.
  const base::Json* alertRecord() const;

  std::string guildStr_;
  std::string realmStr_;
  std::string gameidStr_;
  base::Json m_dataArray_ = base::Json::array();
  int64_t m_pageCount_ = 0;
  int64_t m_infoNum_ = 0;
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<ui::AlertView> alertView1_;
  std::shared_ptr<ui::AlertView> rowAlert_;
};
