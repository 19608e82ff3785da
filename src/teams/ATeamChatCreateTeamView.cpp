/*
 * Builds the form inside a scroll view and stacks its parts from top to bottom in referLayout.
 * setCHaracterInfo starts the flow: it fills the head, sets the team sizes at once and requests
 * the modes, which come back through a callback. Both tag strips have this view as their delegate,
 * take their items from it and report choices to tagOnClick; their tag numbers tell them apart.
 * The button passes the stored character and choices on together with the declaration.
 */
#include "teams/ATeamChatCreateTeamView.h"

#include "app/GameCommon.h"
#include "teams/ATeamCharacterInfoView.h"
#include "net/ItemManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

namespace {

std::shared_ptr<ui::Label> createTeamCaption(const std::string& text, double width) {
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, 0, width, 13));
  label->setText(text);
  label->setFont(ui::Font::boldSystemFont(13));
  label->setTextColor(ui::Color::rgb255(51, 51, 51));
  return label;
}

// Changes only y and keeps x and size. The view above must already have its final frame, so calls
// have to run from top to bottom.
void createTeamPlaceBelow(ui::View& view, const ui::View& above, double gap) {
  ui::Rect frame = view.frame();
  frame.origin.y = above.frame().maxY() + gap;
  view.setFrame(frame);
}

}  // namespace

ATeamChatCreateTeamView::ATeamChatCreateTeamView(const ui::Rect& frame) : BaseView(frame) {
  const double W = frame.width();
  setBackgroundColor(ui::Color::white(1));
  scrollerV_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, W, frame.height()));
  scrollerV_->setShowsVerticalScrollIndicator(false);
  scrollerV_->setShowsHorizontalScrollIndicator(false);
  addSubview(scrollerV_);
  bgView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, frame.height()));
  bgView_->setBackgroundColor(ui::Color::white(1));
  scrollerV_->addSubview(bgView_);

  ateamCharacterInfoView_ = std::make_shared<ATeamCharacterInfoView>(ui::Rect::make(0, 0, W, kHeaderHeight));
  bgView_->addSubview(ateamCharacterInfoView_);
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(10, kHeaderHeight, W - 20, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  bgView_->addSubview(lineView_);

  // Makes a strip at y 0; referLayout gives it its real place. Three tags and two gaps fill one
  // row: for W = 320 a tag is 280 / 3 = 93.3 wide, and three of them plus 20 make the strip's 300.
  // The tag number is set before the delegate, since tagCount and tagMsg answer by it.
  const auto strip = [&](int64_t tag) {
    auto tags = std::make_shared<ATeamTagsView>(ui::Rect::make(10, 0, W - 20, kTagHeight));
    tags->setTag(tag);
    tags->setDelegate(this);
    tags->tagW = (W - 40) / 3;
    tags->tagH = kTagHeight;
    tags->tagMargin = kTagGap;
    tags->tagHMargin = kTagGap;
    bgView_->addSubview(tags);
    return tags;
  };
  ateamPersonCountLabel_ = createTeamCaption("人数:", 200);
  bgView_->addSubview(ateamPersonCountLabel_);
  ateamPersonTagsView_ = strip(kPersonTagsTag);
  ateamModelLabel_ = createTeamCaption("模式:", W - 20);
  bgView_->addSubview(ateamModelLabel_);
  ateamModelTagsView_ = strip(kModelTagsTag);
  ateamDeclarationLabel_ = createTeamCaption("宣言:", 200);
  bgView_->addSubview(ateamDeclarationLabel_);

  msgTextView_ = std::make_shared<MTextView>(ui::Rect::make(10, 0, W - 20, 70));
  msgTextView_->setMaxTextSize(kLongestDeclaration);
  msgTextView_->setPText(kPlaceholder);
  bgView_->addSubview(msgTextView_);

  teamBtn_ = std::make_shared<ui::Button>(ui::Rect::make(10, 0, W - 20, 45));
  teamBtn_->setTitle("发布组队", ui::ControlState::Normal);
  teamBtn_->setTitleColor(ui::Color::white(1), ui::ControlState::Normal);
  teamBtn_->titleLabel()->setFont(ui::Font::boldSystemFont(16));
  teamBtn_->setBackgroundImage(imageWithColor(ui::Color::rgb255(0, 185, 248), {W - 20, 45}),
                               ui::ControlState::Normal);
  teamBtn_->layer()->setCornerRadius(3);
  teamBtn_->layer()->setMasksToBounds(true);
  // Captures the bare pointer, because a shared one would make the view and its button keep each
  // other alive.
  teamBtn_->addTarget([this](ui::Control&) { okBtnAction(teamBtn_.get()); },
                      ui::ControlEvents::TouchUpInside);
  bgView_->addSubview(teamBtn_);

  hideTap_ = std::make_shared<ui::TapGestureRecognizer>();
  hideTap_->setDelegate(this);
  hideTap_->addTarget([this](ui::GestureRecognizer& tap) { didClickHiddenView(&tap); });
  addGestureRecognizer(hideTap_);
  // Called from a constructor, this runs the version of this class even when a subclass overrides
  // referLayout.
  referLayout();
}

ATeamChatCreateTeamView::~ATeamChatCreateTeamView() {
  // The recognizer is shared and may outlive the view, so it must not keep pointing to it.
  if (hideTap_) hideTap_->setDelegate(nullptr);
}

// A strip shows only an item's "value"; the whole object is what the delegate receives once the
// item is chosen.
base::Json ATeamChatCreateTeamView::fixedPersonCounts() {
  return base::Json::array(
      {base::Json{{"constId", "19"}, {"mask", "2"}, {"order", "1"}, {"type", ""}, {"value", "2"}},
       base::Json{{"constId", "20"}, {"mask", "5"}, {"order", "2"}, {"type", ""}, {"value", "5"}}});
}

void ATeamChatCreateTeamView::setCHaracterInfo(const base::Json& characterInfo) {
  characterInfoDict_ = characterInfo;
  ateamCharacterInfoView_->setCharacterInfo(characterInfo);
  const std::string gameId = GameCommon::fieldText(characterInfo, "gameid");
  getPersonCount(gameId, "");
  getTeamType(gameId);
}

void ATeamChatCreateTeamView::setPersonCount(const base::Json& personCounts) {
  if (!personCounts.is_array()) return;
  personCounts_ = personCounts;
  // The order matters: the items are stored first because tagCount and tagMsg read them, the parts
  // below are then stacked anew from the strip's frame, and the first tag is chosen last, when the
  // tags have been rebuilt.
  ateamPersonTagsView_->reloadData();
  referLayout();
  ateamPersonTagsView_->setTagIndex(0);
}

void ATeamChatCreateTeamView::seteModel(base::Json& models) {
  // Asking for more than one entry guarantees that at least one is left after the erase, so index
  // 0 below exists. With a shorter list the earlier items stay.
  if (!models.is_array() || models.size() <= 1) return;
  // Erases from the caller's own value; calling this twice with the same list would lose a real
  // mode.
  models.erase(models.begin());
  m_models_ = models;
  ateamModelTagsView_->reloadData();
  referLayout();
  ateamModelTagsView_->setTagIndex(0);
}

void ATeamChatCreateTeamView::getTeamType(const std::string& gameId) {
  // Only the answers for the character set last count: the types of an earlier character's game
  // arriving late would offer another game's modes.
  const uint64_t generation = ++characterGeneration_;
  // A weak pointer lets the view go while the request is still running. shared_from_this needs a
  // shared pointer to own the view already, so this cannot be called from the constructor.
  std::weak_ptr<ui::View> weak = shared_from_this();
  ItemManager::singleton().getTeamType(
      gameId,
      [weak, generation](const base::Json& entity) {
        // The locked pointer keeps the view alive until the callback has finished.
        auto self = std::static_pointer_cast<ATeamChatCreateTeamView>(weak.lock());
        // If character A's request has number 1 and B's has number 2, A's late answer carries 1
        // against the stored 2 and is dropped.
        if (!self || self->characterGeneration_ != generation) return;
        // The answer is const and seteModel erases from its argument, so it works on a copy.
        base::Json models = entity;
        self->seteModel(models);
      },
      [weak](const base::Json& error) {
        if (auto self = std::static_pointer_cast<ATeamChatCreateTeamView>(weak.lock()))
          self->showErrorMsg(error);
      });
}

void ATeamChatCreateTeamView::getPersonCount(const std::string&, const std::string&) {
  setPersonCount(fixedPersonCounts());
}

// A strip with any other tag number gets no items.
int64_t ATeamChatCreateTeamView::tagCount(ATeamTagsView& tagsView) {
  if (tagsView.tag() == kPersonTagsTag) return static_cast<int64_t>(personCounts_.size());
  if (tagsView.tag() == kModelTagsTag) return static_cast<int64_t>(m_models_.size());
  return 0;
}

std::string ATeamChatCreateTeamView::tagMsg(ATeamTagsView& tagsView, int64_t tagIndex) {
  const base::Json* items = tagsView.tag() == kPersonTagsTag ? &personCounts_
                            : tagsView.tag() == kModelTagsTag ? &m_models_
                                                               : nullptr;
  // An unknown strip or an index outside the list gives an empty text.
  if (!items || tagIndex < 0 || tagIndex >= static_cast<int64_t>(items->size())) return {};
  return GameCommon::fieldText((*items)[static_cast<size_t>(tagIndex)], "value");
}

void ATeamChatCreateTeamView::tagOnClick(ATeamTagsView& tagsView, ui::Button&, int64_t index) {
  // Copies the item, so the choice does not change when the list is replaced, only with the next
  // valid pick. An index outside the list keeps the earlier choice.
  const auto pick = [index](const base::Json& items, base::Json& chosen) {
    if (index >= 0 && index < static_cast<int64_t>(items.size())) chosen = items[static_cast<size_t>(index)];
  };
  if (tagsView.tag() == kPersonTagsTag) pick(personCounts_, personCountsInfoDict_);
  if (tagsView.tag() == kModelTagsTag) pick(m_models_, modelInfoDict_);
}

std::string ATeamChatCreateTeamView::declaration() const {
  const std::string typed = msgTextView_->textView()->text();
  if (!GameCommon::isEmtity(typed)) return typed;
  // Reads the label and not kPlaceholder, so what is sent is the text the label holds at that
  // moment.
  return msgTextView_->pLabel()->text();
}

void ATeamChatCreateTeamView::okBtnAction(ui::Button*) {
  // Ends the typing before the text is read. There is no recognizer here, so an override of
  // didClickHiddenView must accept null.
  didClickHiddenView(nullptr);
  const std::string text = declaration();
  // The limit applies to the text that would be sent, the placeholder included. A length of 30
  // passes; 31 shows the message and the delegate is not called. The count comes from a virtual
  // method, so a subclass can measure differently.
  if (unicodeLengthOfString(text) > kLongestDeclaration) {
    showMessageWithContent(kTooLongText);
    return;
  }
  if (delegate_)
    delegate_->publishBtnAction(*this, characterInfoDict_, personCountsInfoDict_, modelInfoDict_, text);
}

void ATeamChatCreateTeamView::didClickHiddenView(ui::GestureRecognizer*) {
  msgTextView_->textView()->resignFirstResponder();
}

int64_t ATeamChatCreateTeamView::unicodeLengthOfString(const std::string& text) const {
  return GameCommon::shareGameCommon().unicodeLengthOfString(text);
}

// Each part is placed from the one above it, so the calls must stay in this order and a new part
// has to be added at its place in the chain. With the head ending at 60, the line ends at 60.5,
// the size caption runs from 70.5 to 83.5 and the size strip starts at 93.5.
void ATeamChatCreateTeamView::referLayout() {
  const double W = frame().width();
  lineView_->setFrame(ui::Rect::make(10, ateamCharacterInfoView_->frame().maxY(), W - 20, 0.5));
  createTeamPlaceBelow(*ateamPersonCountLabel_, *lineView_, 10);
  createTeamPlaceBelow(*ateamPersonTagsView_, *ateamPersonCountLabel_, 10);
  createTeamPlaceBelow(*ateamModelLabel_, *ateamPersonTagsView_, 15);
  createTeamPlaceBelow(*ateamModelTagsView_, *ateamModelLabel_, 10);
  createTeamPlaceBelow(*ateamDeclarationLabel_, *ateamModelTagsView_, 15);
  msgTextView_->setFrame(ui::Rect::make(10, ateamDeclarationLabel_->frame().maxY() + 10, W - 20, 70));
  teamBtn_->setFrame(ui::Rect::make(10, msgTextView_->frame().maxY() + 10, W - 20, 45));
  const double height = teamBtn_->frame().maxY() + 10;
  const double screenHeight = ui::Screen::main().bounds().height();
  // The view takes the height of its content and hangs from its bottom edge: startX() is
  // subtracted from the vertical position, so a growing form moves its top up. A screen of 667, a
  // startX() of 64 and a height of 400 give y = 203.
  setFrame(ui::Rect::make(frame().x(), screenHeight - startX() - height, W, height));
  scrollerV_->setFrame(ui::Rect::make(0, 0, W, height));
  bgView_->setFrame(ui::Rect::make(0, 0, W, height));
  // The content is as large as the scroll view itself, so the form grows with its parts instead of
  // scrolling.
  scrollerV_->setContentSize({W, height});
}

bool ATeamChatCreateTeamView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&,
                                                                  const ui::Touch& touch) {
  const ui::View* touched = touch.view();
  // A tap in the declaration is the text view's own: it takes the focus there, and hiding the
  // keyboard on the same tap would take it away again.
  if (touched && msgTextView_ && touched->isDescendantOfView(msgTextView_.get())) return false;
  // A touch directly on a table cell's content view is left to the cell. Touches elsewhere, those
  // on views nested inside that content view included, go to the recognizer and end the typing.
  const ui::View* holder = touched ? touched->superview() : nullptr;
  const auto* cell = dynamic_cast<const ui::TableViewCell*>(holder);
  return !(cell && cell->contentView().get() == touched);
}

std::shared_ptr<ui::Image> ATeamChatCreateTeamView::imageWithColor(const ui::Color& color, ui::Size size) {
  return ui::Image::solidColor(color, size);
}

void ATeamChatCreateTeamView::didSelectCharacterAction(ui::Button*) {
  // The form keeps its present character until setCHaracterInfo is called.
  if (delegate_) delegate_->didSelectCharacterAction(*this);
}
