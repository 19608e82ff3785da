#pragma once
// The nearby players list ("附近"): the players near the device's position, or of a chosen city,
// page by page ("794"), each with the check-in mood, time (or last post) and distance. It
// locates the device first; the top-bar button opens the city picker.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "discover/nearby/CityViewController.h"
#include "ui/TableView.h"

class YYNewNeabyController : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public CityDelegate {
 public:
  static constexpr const char* kTitle = "附近";
  static constexpr const char* kCellIdentifier = "cell";
  static constexpr double kRowHeight = 80.5;
  static constexpr double kFooterHeight = 7.5;
  static constexpr const char* kLocationFailedTitle = "提示";
  static constexpr const char* kLocationFailedText = "定位失败，请确认设置->隐私->定位服务中Zorvi的按钮为打开状态";
  static constexpr const char* kReloadText = "加载失败，轻触屏幕重新加载";

  ~YYNewNeabyController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Locates, then asks for the current page.
  void getNearByInfoAtLocation(bool byUser);
  // Request "794" for the page in m_currentPageNearBy; one asked for while another runs is sent
  // once when that one ends.
  void anayze();
  void screeningBtn(ui::Control& sender);
  void pushCityNumTonextPageWithDictionary(const base::Json& city) override;
  void showfriendlyLoadingText() override;
  using BaseViewController::hidefriendlyLoadingText;
  void hidefriendlyLoadingText(const base::Json& entity);
  void errorfriendlyLoadingText() override;
  void stopLoading();
  void headerRefreshing() override;
  void footerRefreshing() override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForFooter(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // The check-in line of a row: "time | distance", "[distance]post" or "[distance]".
  static std::string distanceLine(const base::Json& row);

  const std::shared_ptr<ui::TableView>& nearByTableView() const { return nearByTableView_; }
  const std::string& cityCode() const { return cityCode_; }
  void setCityCode(std::string code) { cityCode_ = std::move(code); }
  const std::string& Cityname() const { return Cityname_; }
  void setCityname(std::string name) { Cityname_ = std::move(name); }
  const base::Json& m_DataArray() const { return m_DataArray_; }
  int64_t m_currentPageNearBy() const { return m_currentPageNearBy_; }
  bool isRequested() const { return isRequested_; }
  const std::shared_ptr<ui::Button>& screeningButton() const { return screeningButton_; }

 private:
  std::weak_ptr<YYNewNeabyController> weakNearby();
  void finishRequest();

  base::Json m_DataArray_ = base::Json::array();
  int64_t m_currentPageNearBy_ = 0;
  bool isRequested_ = false;
  // A request asked for while one ran.
  bool requestWaiting_ = false;
  // The next first page is the first of a newly chosen city.
  bool cityJustChosen_ = false;
  std::string cityCode_;
  std::string Cityname_;
  std::shared_ptr<ui::TableView> nearByTableView_;
  std::shared_ptr<ui::Button> screeningButton_;
};
