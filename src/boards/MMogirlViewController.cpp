#include "boards/MMogirlViewController.h"

#include <tuple>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "channels/ChannelContentControllFactory.h"
#include "discover/samerealm/ZVSameRealmController.h"
#include "teams/SearchTeamViewController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

bool mmogirlIsLeagueGame() {
  return GameCommon::getNewStringWithId(TempData::sharedInstance().getGameid()) == "2";
}

}  // namespace

std::string MMogirlViewController::teamEntryTitle() { return mmogirlIsLeagueGame() ? "聊游戏" : "组队"; }

std::string MMogirlViewController::teamEntryIcon() {
  return mmogirlIsLeagueGame() ? "team-img2" : "group-img2.png";
}

void MMogirlViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
  const double width = ui::Screen::main().size().width;
  // The header's section strip, then the entry row.
  auto strip = std::make_shared<ui::View>(ui::Rect::make(0, startX, width, 10));
  strip->setBackgroundColor(ui::Color::rgb255(237, 240, 240));
  view()->addSubview(strip);
  teamEntry_ = std::make_shared<ui::Button>(ui::Rect::make(0, startX + 10, width, kEntryHeight));
  teamEntry_->setBackgroundColor(ui::Color::whiteColor());
  teamEntry_->addTarget([this](ui::Control&) { teamEntryClicked(); }, ui::ControlEvents::TouchUpInside);
  teamEntryImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(12, 8, 24, 24));
  teamEntry_->addSubview(teamEntryImage_);
  teamEntryLabel_ = std::make_shared<ui::Label>(ui::Rect::make(46, 0, width - 60, kEntryHeight));
  teamEntryLabel_->setFont(ui::Font::systemFont(15));
  teamEntryLabel_->setTextColor(ui::Color::rgb255(51, 51, 51));
  teamEntry_->addSubview(teamEntryLabel_);
  view()->addSubview(teamEntry_);
  // The discover entries, one row each under the team entry.
  double top = startX + 10 + kEntryHeight + 10;
  for (auto [entry, title, icon] : {std::tuple{&nearbyEntry_, kNearbyEntryTitle, "P_samecity"},
                                    std::tuple{&sameRealmEntry_, kSameRealmEntryTitle, "P_samerealm"}}) {
    auto button = std::make_shared<ui::Button>(ui::Rect::make(0, top, width, kEntryHeight));
    button->setBackgroundColor(ui::Color::whiteColor());
    auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(12, 8, 24, 24));
    picture->setImage(ui::Image::named(icon));
    button->addSubview(picture);
    auto label = std::make_shared<ui::Label>(ui::Rect::make(46, 0, width - 60, kEntryHeight));
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(ui::Color::rgb255(51, 51, 51));
    label->setText(title);
    button->addSubview(label);
    view()->addSubview(button);
    *entry = button;
    top += kEntryHeight + 1;
  }
  nearbyEntry_->addTarget([this](ui::Control&) { nearbyEntryClicked(); }, ui::ControlEvents::TouchUpInside);
  sameRealmEntry_->addTarget([this](ui::Control&) { sameRealmEntryClicked(); }, ui::ControlEvents::TouchUpInside);
}

void MMogirlViewController::nearbyEntryClicked() {
  auto screen = ChannelContentControllFactory::bubbleChannelContrntController(
      base::Json{{"type", "4"}, {"id", "-1"}, {"name", kNearbyEntryTitle}});
  if (!screen) return;
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

void MMogirlViewController::sameRealmEntryClicked() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<ZVSameRealmController>(), true);
}

void MMogirlViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Back from the pages it opened: the tab's own bar again.
  Custom_tabbar::showTabBar().hideTabBar(false);
  // The entry follows the current game.
  if (teamEntryLabel_) teamEntryLabel_->setText(teamEntryTitle());
  if (teamEntryImage_) teamEntryImage_->setImage(ui::Image::named(teamEntryIcon()));
}

void MMogirlViewController::teamEntryClicked() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<SearchTeamViewController>(), true);
}
