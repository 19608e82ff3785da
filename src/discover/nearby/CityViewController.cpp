/*
 * Shows a table of cities with one section for each key of a bundled dictionary, and returns one
 * picked city to the opener. viewDidLoad sorts the keys once, and from then on a section number is
 * an index into that sorted list. The network reply later replaces the rows stored under "#" and
 * reloads the table. A tapped row and the random pick from the header picture both end in the same
 * step, which tells the delegate and then pops the screen.
 */
#include "discover/nearby/CityViewController.h"

#include <algorithm>
#include <random>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "net/NetManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Compared as text with "failErrorCode"; a refusal with this code raises no alert.
constexpr const char* kCityExpiredSessionCode = "100001";

// The device is static, so it is opened at the first pick and reused for later ones.
uint32_t cityRandomNumber() {
  static std::random_device device;
  return device();
}

}  // namespace

// The table is shared with the view tree and may outlive the controller, so its raw pointers back
// to it are cleared here.
CityViewController::~CityViewController() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

void CityViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  const std::optional<base::Json> cities = base::plist::readFile(base::Folders::resources() / "CitiesList.plist");
  // A missing file or one whose root is not a dictionary gives an empty object: the table then has
  // no sections and the random pick does nothing.
  m_mianDict_ = cities && cities->is_object() ? *cities : base::Json::object();
  for (const auto& [key, value] : m_mianDict_.items()) m_sectionHeadsKeys_.push_back(key);
  // Byte order puts "#" (0x23) before "A" (0x41), so the hot cities, when the file has that key,
  // become section 0, as titleForHeader expects.
  std::sort(m_sectionHeadsKeys_.begin(), m_sectionHeadsKeys_.end());

  const ui::Size screen = ui::Screen::main().size();
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setSectionIndexBackgroundColor(ui::Color::clear());
  view()->addSubview(m_myTableView_);

  headerPicture_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, screen.width, kHeaderHeight));
  headerPicture_->setImage(ui::Image::named("city_top.jpg"));
  headerPicture_->setUserInteractionEnabled(true);
  headerPicture_->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& recognizer) { randomCity(recognizer); }));
  m_myTableView_->setTableHeaderView(headerPicture_);

  // Asked last, because the reply reloads m_myTableView_, which must exist by then.
  getRemenForNet();
}

void CityViewController::getRemenForNet() {
  // The callbacks hold a weak pointer, so a slow reply does not keep a closed screen alive.
  // shared_from_this needs the controller to be owned by a shared_ptr.
  auto weak = std::weak_ptr<CityViewController>(std::static_pointer_cast<CityViewController>(shared_from_this()));
  RequestForResultManager::singleton().requestResult(
      nullptr, nullptr, RequestCode::kDiscover211,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen || !entity.is_array()) return;
        // The list is built apart and swapped in whole, so a second reply replaces the hot cities
        // instead of adding duplicates. An empty array clears them.
        base::Json hot = base::Json::array();
        for (const auto& element : entity) {
          const std::string name = GameCommon::fieldText(element, "cityName");
          hot.push_back(base::Json{{"city", name},
                                   {"cityCode", GameCommon::fieldText(element, "cityCode")},
                                   {"pinyin", GameCommon::convertChineseToPinYin(name)}});
        }
        // This changes rows, not sections: m_sectionHeadsKeys_ stays as viewDidLoad built it.
        screen->m_mianDict_[kHotKey] = hot;
        screen->m_myTableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto screen = weak.lock()) screen->showErrorMsg(error);
      },
      className());
}

void CityViewController::showErrorMsg(const base::Json& failure) {
  // Only the server's own refusals are shown: a transport failure has no message to show.
  if (!NetManager::isErrorDictionary(failure)) return;
  if (GameCommon::fieldText(failure, "failErrorCode") == kCityExpiredSessionCode) return;
  showAlertViewWithTitle("提示", GameCommon::fieldText(failure, "failMessage"), "确定");
}

// Returns a copy of the section's cities. A section out of range, a key that is gone or a value
// that is not an array gives an empty array, so callers need to check just the row.
base::Json CityViewController::citiesOf(int64_t section) const {
  if (section < 0 || section >= static_cast<int64_t>(m_sectionHeadsKeys_.size())) return base::Json::array();
  const auto found = m_mianDict_.find(m_sectionHeadsKeys_[static_cast<size_t>(section)]);
  return found != m_mianDict_.end() && found->is_array() ? *found : base::Json::array();
}

int64_t CityViewController::numberOfSections(ui::TableView&) {
  return static_cast<int64_t>(m_sectionHeadsKeys_.size());
}

int64_t CityViewController::numberOfRows(ui::TableView&, int64_t section) {
  return static_cast<int64_t>(citiesOf(section).size());
}

std::shared_ptr<ui::TableViewCell> CityViewController::cellForRow(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell(kCellIdentifier);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  const base::Json cities = citiesOf(indexPath.section);
  const base::Json city =
      indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(cities.size()) ? cities[indexPath.row] : base::Json();
  // Set even when the row is out of range, so that a reused cell does not keep the city of its
  // former row.
  cell->textLabel()->setText(GameCommon::fieldText(city, "city"));
  return cell;
}

std::optional<std::string> CityViewController::titleForHeader(ui::TableView&, int64_t section) {
  if (section < 0 || section >= static_cast<int64_t>(m_sectionHeadsKeys_.size())) return std::nullopt;
  // The title goes by position, not by key, and so relies on "#" being sorted first.
  if (section == 0) return std::string(kHotTitle);
  return m_sectionHeadsKeys_[static_cast<size_t>(section)];
}

// The index lists the section keys in section order, so entry i stands for section i. Sections of
// 12 and 7 rows make 19 and show no index; one more row brings it up.
std::vector<std::string> CityViewController::sectionIndexTitles(ui::TableView& tableView) {
  int64_t rows = 0;
  for (int64_t section = 0; section < numberOfSections(tableView); ++section) rows += numberOfRows(tableView, section);
  if (rows < kIndexMinimumRows) return {};
  return m_sectionHeadsKeys_;
}

// The delegate is told before the pop, while the screen is still in place. With no delegate set
// the screen just closes.
void CityViewController::choose(const base::Json& city) {
  if (mydelegate != nullptr) mydelegate->pushCityNumTonextPageWithDictionary(city);
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void CityViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(m_sectionHeadsKeys_.size())) return;
  const base::Json cities = citiesOf(indexPath.section);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(cities.size())) return;
  choose(cities[indexPath.row]);
}

void CityViewController::randomCity(ui::GestureRecognizer&) {
  // Nothing to pick from: the tap does nothing.
  if (m_sectionHeadsKeys_.empty()) return;
  // The section is drawn first and the city second, so cities in short sections come up more
  // often: with sections of 2 and 10 cities, a city has a chance of about 1/4 in the first and
  // 1/20 in the second.
  const int64_t section = cityRandomNumber() % m_sectionHeadsKeys_.size();
  const base::Json cities = citiesOf(section);
  // An empty section would make the next line divide by zero.
  if (cities.empty()) return;
  choose(cities[cityRandomNumber() % cities.size()]);
}
