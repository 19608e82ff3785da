#pragma once
// The city picker of the nearby players list: the cities of the resource "CitiesList" by index
// letter behind the hot cities the server names ("211"); a tap on a city, or on the header
// picture (a random city), hands the city to the delegate and closes the screen.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class CityDelegate {
 public:
  virtual ~CityDelegate() = default;
  // The whole city dictionary: "city", "cityCode", "pinyin".
  virtual void pushCityNumTonextPageWithDictionary(const base::Json& city) = 0;
};

class CityViewController : public BaseViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "城市";
  static constexpr const char* kHotTitle = "热门城市";
  static constexpr const char* kHotKey = "#";
  static constexpr const char* kCellIdentifier = "cell";
  // The right-hand index shows from this many rows on.
  static constexpr int64_t kIndexMinimumRows = 20;
  static constexpr double kHeaderHeight = 200;

  ~CityViewController() override;

  void viewDidLoad() override;
  void getRemenForNet();
  // Only a server refusal other than the expired session, as an alert.
  void showErrorMsg(const base::Json& failure) override;
  void randomCity(ui::GestureRecognizer& recognizer);

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeader(ui::TableView& tableView, int64_t section) override;
  std::vector<std::string> sectionIndexTitles(ui::TableView& tableView) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // Not owned; set by the opener.
  CityDelegate* mydelegate = nullptr;

  const base::Json& m_mianDict() const { return m_mianDict_; }
  const std::vector<std::string>& m_sectionHeadsKeys() const { return m_sectionHeadsKeys_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::ImageView>& headerPicture() const { return headerPicture_; }

 private:
  base::Json citiesOf(int64_t section) const;
  void choose(const base::Json& city);

  base::Json m_mianDict_ = base::Json::object();
  std::vector<std::string> m_sectionHeadsKeys_;
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<ui::ImageView> headerPicture_;
};
