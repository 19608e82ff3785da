#pragma once
// The list of the same-realm page: the cards of the selected character's realm, 20 per request
// ("383"), with pull-to-refresh, load-more and the loading overlay. A row opens the player's
// page, a tag the realm's players with that tag; both through the delegate, which pushes them.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "discover/samerealm/SameRealmCell.h"
#include "ui/TableView.h"

namespace ui {
class ViewController;
}

class MSameRealmView;

class View5Delegate {
 public:
  virtual ~View5Delegate() = default;
  virtual void didEnterNextPageWithController(MSameRealmView& view, std::shared_ptr<ui::ViewController> controller) {}
  virtual void tagOnClick(MSameRealmView& view, std::shared_ptr<ui::ViewController> viewController, bool present) {}
};

class MSameRealmView : public BaseView,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public SameRealmCellDelegate {
 public:
  static constexpr const char* kPageSize = "20";
  static constexpr const char* kChangedNotification = "changSameRealmData";
  // Posted by the user page with {userid, shiptype} once a user is on the black list.
  static constexpr const char* kBlackListedNotification = "addBlackList";

  // Builds the view and its table, controls and overlay.
  static std::shared_ptr<MSameRealmView> create(const ui::Rect& frame);
  explicit MSameRealmView(const ui::Rect& frame);
  ~MSameRealmView() override;

  // Takes the character's game, id and realm (only while isLoaded) and loads from the start.
  void changCharacter(const base::Json& character);
  void changSameRealmData();
  // Takes the user's cards out of the rows when the user is on the black list.
  void userBlackListed(const std::string& userId);
  void getSameRealmDataByNet(bool isRefer);
  void getSameRealmDataByNet(const std::string& gameid, const std::string& characterId, const std::string& realm,
                             const std::string& tagId, bool isRefer);
  void initData(const base::Json& answer);
  void endLoading();
  void showfriendlyLoadingText() override;
  using BaseView::hidefriendlyLoadingText;
  void hidefriendlyLoadingText(const base::Json& answer);
  void errorfriendlyLoadingText() override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  // The signed-in user's card of this list's game and character, or null.
  base::Json getMySameRealm() const;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return 7.5; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tagOnClick(SameRealmCell& cell, SameRealmTagVIew& tagView, const std::string& tagId) override;
  ui::Color getTagColor(SameRealmCell& cell, const std::string& tagId) override;

  std::string gameid;
  std::string characterId;
  std::string realm;
  bool isLoaded = false;
  // Not owned.
  View5Delegate* delegate = nullptr;

  const std::shared_ptr<ui::TableView>& mTableView() const { return mTableView_; }
  const base::Json& m_tabelData() const { return m_tabelData_; }
  int64_t firstResult() const { return firstResult_; }

 private:
  void setUp();
  std::weak_ptr<MSameRealmView> weakList();

  std::shared_ptr<ui::TableView> mTableView_;
  base::Json m_tabelData_ = base::Json::array();
  int64_t firstResult_ = 0;
};
