/*
 * Builds the hero-list panel and keeps its page buttons, its underline and the paged area in step.
 * The constructor lays out the fixed parts; the bar of page buttons comes later, from comeFromMy
 * or comeFromPerson, because it differs between three and two pages. A button press goes through
 * goToPage, which moves the paged area and the underline, while a swipe ends in
 * scrollViewDidEndDecelerating, which reads the page back from the offset. Both paths update
 * m_pageNum and mark the current button through activate. The update button is passed on to
 * myCharaterDelegate.
 */
#include "characters/CharacterDetailsView.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

ui::Color detailsViewBlue() { return ui::Color::rgb255(0, 188, 251); }

}  // namespace

// A time that yields no text is handed on as "", so the caller gets a title for a null value too.
std::string CharacterDetailsView::updateTitle(const base::Json& rankingTime) {
  const std::string time = GameCommon::getNewStringWithId(rankingTime).value_or("");
  return DateTimeManager::singleton().compareLastLoadingActiveTime(base::Json(time)) + "更新";
}

// Places the parts from top to bottom: picture 0 to 200, a gap for the bar at 200 to 245, the
// paged area to 555, the help text at 565 to 610 and the button at 615. The owner still has to
// call comeFromMy or comeFromPerson, since no page button or underline exists before that.
CharacterDetailsView::CharacterDetailsView(const ui::Rect& frame) : ui::ScrollView(frame) {
  const double w = ui::Screen::main().size().width;
  setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  topImageView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, w, 200));
  topImageView->setBackgroundColor(ui::Color::whiteColor());
  addSubview(topImageView);
  buildRoleView();

  listScrollView = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 245, w, 310));
  listScrollView->setPagingEnabled(true);
  listScrollView->setContentOffset({static_cast<double>(m_pageNum) * w, 0});
  listScrollView->setDelegate(this);
  listScrollView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  listScrollView->setShowsHorizontalScrollIndicator(false);
  addSubview(listScrollView);

  unlessLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 310, w, 55));
  unlessLabel->setText("正在向英雄榜获取数据中...");
  unlessLabel->setTextAlignment(ui::TextAlignment::Center);
  unlessLabel->setBackgroundColor(ui::Color::clear());
  addSubview(unlessLabel);

  helpLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 565, w, 45));
  helpLabel->setText("如何获得PVP/PVE战斗力");
  helpLabel->setTextAlignment(ui::TextAlignment::Center);
  helpLabel->setFont(ui::Font::systemFont(12));
  helpLabel->setTextColor(ui::Color::rgb255(41, 164, 246));
  helpLabel->setBackgroundColor(ui::Color::clear());
  helpLabel->setUserInteractionEnabled(true);
  addSubview(helpLabel);

  const ui::Rect help = helpLabel->frame();
  reloadingBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect::make(10, help.maxY() + 5, w - 20, 50));
  reloadingBtn->setBackgroundColor(ui::Color::whiteColor());
  reloadingBtn->setBackgroundImage(ui::Image::named("btn_updata_normol"), ui::ControlState::Normal);
  reloadingBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  reloadingBtn->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  // The handler holds a plain this, so the button must not be pressed after the panel is
  // destroyed.
  reloadingBtn->addTarget([this](ui::Control&) { reLoadingCont(); }, ui::ControlEvents::TouchUpInside);
  // What is stored under this key is the raw ranking time, not a finished title, so the "how long
  // ago" part is worked out anew whenever a panel is made.
  const auto stored = base::UserDefaults::standard().objectForKey(kReloadTitleKey);
  reloadingBtn->setTitle(stored ? updateTitle(*stored) : std::string(kRefreshTitle), ui::ControlState::Normal);
  addSubview(reloadingBtn);
}

// The strip starts at 142 and is 58 high, so it ends at 200, level with the picture's lower edge.
// It is a sibling of topImageView and must be added after it to lie on top.
void CharacterDetailsView::buildRoleView() {
  const double w = ui::Screen::main().size().width;
  titleView = std::make_shared<ui::View>(ui::Rect::make(0, 142, w, 58));
  titleView->setBackgroundColor(ui::Color::black().withAlpha(0.6));
  addSubview(titleView);

  headerImageView = std::make_shared<ui::ImageView>(ui::Rect::make(12, 7, 44, 44));
  headerImageView->setImage(ui::Image::named("people_man.png"));
  headerImageView->layer()->setCornerRadius(6);
  headerImageView->layer()->setMasksToBounds(true);
  headerImageView->layer()->setBorderColor(ui::Color::whiteColor());
  headerImageView->layer()->setBorderWidth(0.1);
  titleView->addSubview(headerImageView);

  certificationImage = std::make_shared<ui::ImageView>(ui::Rect::make(20, 43, 28, 12));
  titleView->addSubview(certificationImage);

  // Adds the new label to titleView itself; callers just keep the pointer and adjust the
  // alignment.
  auto label = [this](const ui::Rect& frame, const ui::Color& color, double size) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setTextColor(color);
    made->setFont(ui::Font::boldSystemFont(size));
    made->setBackgroundColor(ui::Color::clear());
    titleView->addSubview(made);
    return made;
  };
  const ui::Color light = ui::Color::rgb255(227, 227, 227);
  NickNameLabel = label(ui::Rect::make(70, 0, 200, 35), ui::Color::whiteColor(), 20);
  guildLabel = label(ui::Rect::make(70, 30, w / 2, 25), light, 13);
  levelLabel = label(ui::Rect::make(235, 8, 73, 25), light, 12);
  levelLabel->setTextAlignment(ui::TextAlignment::Right);
  gameIdView = std::make_shared<ui::ImageView>(ui::Rect::make(230, 32, 12, 12));
  titleView->addSubview(gameIdView);
  realmView = label(ui::Rect::make(250, 26, 85, 20), light, 13);
  realmView->setTextAlignment(ui::TextAlignment::Right);
}

// Blue belongs to the Normal state and black to Selected, because activate leaves the current
// page's button unselected. The handler takes the button as a raw pointer: a shared one would make
// the button own itself through its own handler and never be freed.
std::shared_ptr<ui::Button> CharacterDetailsView::pageButton(double x, double width, int64_t page) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(x, 0, width, 44));
  button->setTitleColor(detailsViewBlue(), ui::ControlState::Normal);
  button->setTitleColor(ui::Color::black(), ui::ControlState::Selected);
  button->titleLabel()->setFont(ui::Font::boldSystemFont(15));
  button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
  ui::Button* raw = button.get();
  button->addTarget([this, raw, page](ui::Control&) { goToPage(*raw, page); }, ui::ControlEvents::TouchUpInside);
  return button;
}

// On a 320 wide screen two pages give buttons of 160 and three give about 106.7. With two pages
// myFriendBtn stays null, and realm and country move down to pages 0 and 1. The underline at 41
// with height 4 closes flush with the bar's lower edge at 45.
void CharacterDetailsView::buildBar(bool threePages) {
  const double w = ui::Screen::main().size().width;
  auto bar = std::make_shared<ui::View>(ui::Rect::make(0, 200, w, 45));
  bar->setBackgroundColor(ui::Color::whiteColor());
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 44.5, w, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(225, 225, 225, 0.8));
  bar->addSubview(line);
  const double width = threePages ? w / 3 : w / 2;
  if (threePages) {
    myFriendBtn = pageButton(0, width, 0);
    realmBtn = pageButton(width, width, 1);
    countryBtn = pageButton(2 * width, width, 2);
    bar->addSubview(myFriendBtn);
  } else {
    realmBtn = pageButton(0, width, 0);
    countryBtn = pageButton(width, width, 1);
  }
  bar->addSubview(realmBtn);
  bar->addSubview(countryBtn);
  underListImageView = std::make_shared<ui::View>(ui::Rect::make(0, 41, width, 4));
  underListImageView->setBackgroundColor(detailsViewBlue());
  bar->addSubview(underListImageView);
  addSubview(bar);
  // One screen width per page; the height is provisional until the owner knows its rows.
  listScrollView->setContentSize({(threePages ? 3 : 2) * w, 244});
  activate(threePages ? myFriendBtn.get() : realmBtn.get());
}

void CharacterDetailsView::comeFromMy() { buildBar(true); }
void CharacterDetailsView::comeFromPerson() { buildBar(false); }

// Works in reverse of the usual meaning: the active button is the one not selected. Buttons the
// layout lacks are null and skipped.
void CharacterDetailsView::activate(ui::Button* active) {
  for (ui::Button* button : {myFriendBtn.get(), realmBtn.get(), countryBtn.get()})
    if (button) button->setSelected(button != active);
}

// Needs the bar, since the underline takes its x and width from the pressed button. The block
// shares ownership of the list and the underline, but writes m_pageNum through this.
void CharacterDetailsView::goToPage(ui::Button& button, int64_t page) {
  activate(&button);
  auto list = listScrollView;
  auto under = underListImageView;
  const ui::Rect target = button.frame();
  ui::View::animate(kPageAnimation, [this, list, under, target, page] {
    m_pageNum = page;
    list->setContentOffset({static_cast<double>(page) * list->frame().width(), 0});
    under->setFrame(ui::Rect::make(target.x(), 41, target.width(), 4));
  });
}

// These three use the page numbers of the three-page layout, and the two TypeTwo methods below
// those of the two-page one, where realm is page 0 and country page 1. Page 2 would lie beyond the
// two-page content. Before the bar is built the buttons are null and the calls do nothing.
void CharacterDetailsView::changePageWithFriend() { if (myFriendBtn) goToPage(*myFriendBtn, 0); }
void CharacterDetailsView::changePageRealm() { if (realmBtn) goToPage(*realmBtn, 1); }
void CharacterDetailsView::changePageNational() { if (countryBtn) goToPage(*countryBtn, 2); }
void CharacterDetailsView::TypeTwoOfSeaml() { if (realmBtn) goToPage(*realmBtn, 0); }
void CharacterDetailsView::TypeTwoOfCountry() { if (countryBtn) goToPage(*countryBtn, 1); }

// Ignores other scroll views, and swipes before the bar exists. The page is the offset divided by
// the width, cut to a whole number: 640 / 320 gives page 2. A zero width counts as page 0 instead
// of dividing by it.
void CharacterDetailsView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (&scrollView != listScrollView.get() || !underListImageView) return;
  const double width = listScrollView->frame().width();
  const auto offset = static_cast<int64_t>(listScrollView->contentOffset().x);
  m_pageNum = width > 0 ? static_cast<int64_t>(static_cast<double>(offset) / width) : 0;
  auto under = underListImageView;
  const int64_t page = m_pageNum;
  ui::View::animate(kPageAnimation, [under, page] {
    const ui::Rect frame = under->frame();
    under->setFrame(ui::Rect::make(static_cast<double>(page) * frame.width(), 41, frame.width(), 4));
  });
  // buildBar does not set this flag, so the owner must keep it in line with the layout it chose;
  // it decides which button stands for page 0.
  if (isComeTo_) {
    activate(page == 0 ? myFriendBtn.get() : page == 1 ? realmBtn.get() : countryBtn.get());
  } else {
    activate(page == 0 ? realmBtn.get() : countryBtn.get());
  }
}

// The delegate is a plain pointer, so an owner that goes away first must reset it to null.
void CharacterDetailsView::reLoadingCont() {
  if (myCharaterDelegate) myCharaterDelegate->reLoadingList(*this);
}
