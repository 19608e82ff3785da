/*
 * Builds and fills the parts feed rows have in common: head, name, follow buttons, link card,
 * pictures, time row, likers and comments. The constructor makes the views once,
 * setMessageInfoDict resets and fills the head for each post, and the layout steps then place the
 * rest from top to bottom, each starting from an edge or height left by the one before. Picture
 * and comment list heights are read from the post, so the height analysis has to run first.
 * Touches are passed to the delegate together with the cell. The comment table is optional and is
 * not created here.
 */
#include "feed/cells/CircleHeadCell.h"

#include <cmath>
#include <cstdlib>

#include "base/UserDefaults.h"
#include "app/GameCommon.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "feed/views/UserZanView.h"
#include "messages/emoji/WBStatusHelper.h"

namespace {

// Returns a reference into the container, or to one shared empty object when the key is missing or
// holds something else, so callers can read fields without checking. The result is valid only as
// long as the container, so don't pass a temporary.
const base::Json& circleCellDict(const base::Json& container, const char* key) {
  static const base::Json empty = base::Json::object();
  if (!container.is_object()) return empty;
  auto it = container.find(key);
  return it != container.end() && it->is_object() ? *it : empty;
}

std::shared_ptr<ui::Image> circleCellCached(const std::string& name) {
  return MImageCache::sharedImageCache().imageFromKey(name);
}

// The action fires on release inside the button, so a finger dragged off it cancels the tap.
std::shared_ptr<ui::Button> circleCellButton(const ui::Rect& frame, std::function<void()> action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->addTarget([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEvents::TouchUpInside);
  return button;
}

double circleCellBottom(const ui::View& view) { return view.frame().origin.y + view.frame().size.height; }

}  // namespace

ui::Color CircleHeadCell::nameColor() { return ui::Color::rgb255(69, 92, 168); }
ui::Color CircleHeadCell::verifiedNameColor() { return ui::Color::rgb255(104, 198, 14); }

CircleHeadCell::CircleHeadCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  auto& content = *contentView();
  // The handlers below capture the cell as a plain pointer. This relies on the cell owning the
  // views that call them; a view kept longer than the cell must not be left able to fire.
  auto* self = this;

  headImgBtn = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 40, 40));
  headImgBtn->layer()->setCornerRadius(5);
  headImgBtn->setClipsToBounds(true);
  // Image views ignore touches by default, and the tap recognizer below would never fire without
  // this.
  headImgBtn->setUserInteractionEnabled(true);
  headImgBtn->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) { self->enterPersonCirclePage(); }));
  content.addSubview(headImgBtn);

  vImageView = std::make_shared<ui::ImageView>(ui::Rect::make(60, 10, 16, 16));
  vImageView->setImage(circleCellCached("v_auth"));
  vImageView->setHidden(true);
  content.addSubview(vImageView);

  focusButton = circleCellButton(ui::Rect::make(10, 60, 40, 20), [self] { self->guanzhuing(); });
  focusButton->setBackgroundImage(circleCellCached("guanzhu"), ui::ControlState::Normal);
  focusButton->titleLabel()->setFont(ui::Font::systemFont(10));
  focusButton->setTitleColor(ui::Color::darkGray(), ui::ControlState::Normal);
  focusButton->setHidden(true);
  content.addSubview(focusButton);
  // Takes the same frame and action as focusButton. setUserShiptype shows at most one of the two,
  // so they never compete for a touch.
  makeFriendBtn = circleCellButton(ui::Rect::make(10, 60, 40, 20), [self] { self->guanzhuing(); });
  makeFriendBtn->setBackgroundImage(circleCellCached("makeFriendBtn"), ui::ControlState::Normal);
  makeFriendBtn->titleLabel()->setFont(ui::Font::systemFont(10));
  makeFriendBtn->setTitleColor(ui::Color::darkGray(), ui::ControlState::Normal);
  makeFriendBtn->setHidden(true);
  content.addSubview(makeFriendBtn);

  nickNameLabel = std::make_shared<ui::Label>(ui::Rect::make(80, 8, 120, 20));
  nickNameLabel->setFont(ui::Font::systemFont(12));
  nickNameLabel->setTextColor(nameColor());
  nickNameLabel->setBackgroundColor(ui::Color::clear());
  content.addSubview(nickNameLabel);

  iShareTxtLab = std::make_shared<ui::Label>(ui::Rect::make(165, 10, 100, 16));
  iShareTxtLab->setFont(ui::Font::systemFont(12));
  iShareTxtLab->setTextColor(GameCommon::colorWithHexString("#999"));
  iShareTxtLab->setNumberOfLines(0);
  iShareTxtLab->setBackgroundColor(ui::Color::clear());
  iShareTxtLab->setHidden(true);
  content.addSubview(iShareTxtLab);

  clickBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(180, 60, 200, 100));
  clickBtn->setBackgroundColor(ui::Color::clear());
  clickBtn->setBackgroundImage(circleCellCached("line_btn_normal"), ui::ControlState::Highlighted);
  // A long press reports several states as it goes on; acting on Began alone gives one call for
  // each press, while the finger is still down.
  clickBtn->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([self](ui::GestureRecognizer& press) {
    if (press.state() == ui::GestureRecognizerState::Began) self->longPressContent();
  }));
  content.addSubview(clickBtn);

  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 27, 170, 0));
  titleLabel->setFont(ui::Font::systemFont(13));
  titleLabel->setNumberOfLines(0);
  titleLabel->setBackgroundColor(ui::Color::clear());
  content.addSubview(titleLabel);

  topicTitleBtn = circleCellButton(ui::Rect::make(60, 27, 170, 20), [self] { self->topicOnclick(); });
  topicTitleBtn->titleLabel()->setFont(ui::Font::systemFont(13));
  topicTitleBtn->setTitleColor(ui::Color::rgb255(65, 198, 96), ui::ControlState::Normal);
  topicTitleBtn->setTitleColor(ui::Color::gray(), ui::ControlState::Highlighted);
  topicTitleBtn->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  topicTitleBtn->setBackgroundColor(ui::Color::clear());
  content.addSubview(topicTitleBtn);

  timeLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 60, 130, 30));
  timeLabel->setFont(ui::Font::systemFont(12));
  timeLabel->setTextColor(ui::Color::gray());
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  timeLabel->setBackgroundColor(ui::Color::clear());
  content.addSubview(timeLabel);

  delBtn = circleCellButton(ui::Rect::make(180, 60, 50, 30), [self] { self->delCell(); });
  delBtn->setTitle("删除", ui::ControlState::Normal);
  delBtn->setTitleColor(nameColor(), ui::ControlState::Normal);
  delBtn->titleLabel()->setFont(ui::Font::systemFont(12));
  content.addSubview(delBtn);

  shareView = circleCellButton(ui::Rect::make(60, 60, 250, 50), [self] { self->enterInfoPage(); });
  shareView->setBackgroundColor(ui::Color::rgb255(240, 241, 243));
  addSubview(shareView);
  shareImgView = std::make_shared<ui::ImageView>(ui::Rect::make(5, 5, 40, 40));
  shareImgView->setImage(circleCellCached("placeholder"));
  shareView->addSubview(shareImgView);
  contentLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 5, 190, 40));
  contentLabel->setFont(ui::Font::systemFont(12));
  contentLabel->setNumberOfLines(2);
  contentLabel->setBackgroundColor(ui::Color::clear());
  shareView->addSubview(contentLabel);

  // The cell registers itself as a plain delegate pointer here, which the destructor has to take
  // back.
  customPhotoCollectionView = std::make_shared<PictureCollectionView>(ui::Rect{});
  customPhotoCollectionView->setPictureCollectionViewDelegate(this);
  addSubview(customPhotoCollectionView);

  notImageView = std::make_shared<ui::ImageView>(ui::Rect{});
  notImageView->setImage(ui::Image::named("small_emtyimage"));
  notImageView->setHidden(true);
  addSubview(notImageView);

  userZanView = std::make_shared<UserZanView>(ui::Rect::make(60, 100, width - 70, 33));
  userZanView->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) { self->sssssss(); }));
  content.addSubview(userZanView);

  openBtn = circleCellButton(ui::Rect::make(width - 39.5, 60, 39.5, 31.5), [self] { self->openBtnList(); });
  openBtn->setImage(circleCellCached("zan_pl_normall"), ui::ControlState::Normal);
  openBtn->setImage(circleCellCached("zan_pl_click"), ui::ControlState::Highlighted);
  content.addSubview(openBtn);

  menuImageView = std::make_shared<ui::ImageView>(ui::Rect::make(105, 60, 178, 38.5));
  menuImageView->setImage(circleCellCached("zan_pl_bj"));
  menuImageView->setBackgroundColor(ui::Color::clear());
  // Interaction must be on for the two buttons inside as well: a view with it switched off keeps
  // touches from its subviews too.
  menuImageView->setUserInteractionEnabled(true);
  menuImageView->setHidden(true);
  // Added after the card and the pictures, which are also direct subviews of the cell, so the open
  // menu is drawn over them.
  addSubview(menuImageView);
  zanBtn = circleCellButton(ui::Rect::make(0, 0, 89, 38.5), [self] { self->zan(); });
  zanBtn->setBackgroundImage(circleCellCached("zan_click"), ui::ControlState::Normal);
  zanBtn->setBackgroundImage(circleCellCached("zan_normal_new"), ui::ControlState::Highlighted);
  menuImageView->addSubview(zanBtn);
  // Starts where zanBtn ends: two buttons of 89 fill the menu's width of 178. openBtnList repeats
  // that 178 when it places the menu, so the three numbers change together.
  commentBtn = circleCellButton(ui::Rect::make(89, 0, 89, 38.5), [self] { self->pinglun(); });
  commentBtn->setBackgroundImage(circleCellCached("pl_normal"), ui::ControlState::Normal);
  commentBtn->setBackgroundImage(circleCellCached("pl_cilck"), ui::ControlState::Highlighted);
  menuImageView->addSubview(commentBtn);

  commentMoreBtn = circleCellButton(ui::Rect::make(100, 0, 250, 20), [self] { self->loadMoreComment(); });
  commentMoreBtn->setTitle("查看更多评论", ui::ControlState::Normal);
  commentMoreBtn->setTitleColor(nameColor(), ui::ControlState::Normal);
  commentMoreBtn->titleLabel()->setFont(ui::Font::systemFont(12));
  commentMoreBtn->setBackgroundColor(ui::Color::rgb255(240, 241, 243));
  commentMoreBtn->setHidden(true);
  content.addSubview(commentMoreBtn);

  setBackgroundColor(ui::Color::whiteColor());
}

// Both views are shared and may outlive the cell, so their pointers back to it are cleared before
// it goes. The table needs a check because a cell may have none.
CircleHeadCell::~CircleHeadCell() {
  if (commentTabelView) commentTabelView->setCommentTableViewDelegate(nullptr);
  customPhotoCollectionView->setPictureCollectionViewDelegate(nullptr);
}

// Only the exact text "0" selects the first picture; every other value, a missing gender included,
// gets the second.
std::string CircleHeadCell::headPlaceholderImage(const std::string& gender) {
  return gender == "0" ? "people_man.png" : "people_woman.png";
}

std::string CircleHeadCell::getDynamicTime(const std::string& createDate) {
  // A post reads as the friend circle's timeline tells its time: "刚刚" for its first ten minutes.
  return WBStatusHelper::stringWithPostTime(createDate);
}

// Fills the head for one post. rowNumber has to be set before the call, since the tags come from
// it. A "user" with a "userid" is treated as an ordinary poster; without one the post is shown as
// a game character's, named by "charactername". The follow buttons are hidden first because
// setUserShiptype leaves them alone for some relations.
void CircleHeadCell::setMessageInfoDict(const base::Json& post) {
  notImageView->setHidden(true);
  // The cell and its head picture use different offsets: row 3 gives the cell tag 103 and
  // headImgBtn tag 3. Code that turns a tag back into a row must know which view it came from.
  setTag(rowNumber + 100);
  // A reused cell starts from a clean state: no link of the previous post, the author buttons back.
  isShare = false;
  isRoleDetail = false;
  iShare_InfoId_.clear();
  zanBtn->setHidden(false);
  openBtn->setHidden(false);
  menuImageView->setHidden(true);
  focusButton->setHidden(true);
  makeFriendBtn->setHidden(true);

  const base::Json& user = circleCellDict(post, "user");
  if (!GameCommon::isEmtity(GameCommon::fieldText(user, "userid"))) {
    const std::string img = GameCommon::fieldText(user, "img");
    auto placeholder = ui::Image::named(headPlaceholderImage(GameCommon::fieldText(user, "gender")));
    if (GameCommon::isEmtity(img))
      headImgBtn->setImage(placeholder);
    else
      UIImageViewNetImage::setImageWithURL(*headImgBtn, ImageService::getImageStr(img, 60), placeholder);
    headImgBtn->setTag(rowNumber);
    setIsZan(GameCommon::fieldText(post, "isZan"));
    // The text is read as a number, so an empty or non-numeric "superstar" counts as 0 and hides
    // the badge. This call also sets the name's colour and position.
    showVimageViewWithAuth(std::atoll(GameCommon::fieldText(user, "superstar").c_str()) != 0);
    const std::string alias = GameCommon::fieldText(user, "alias");
    // An alias takes precedence over the nickname when there is one.
    nickNameLabel->setText(GameCommon::isEmtity(alias) ? GameCommon::fieldText(user, "nickname") : alias);
    setUserShiptype(post);

    const std::string link = GameCommon::fieldText(post, "urlLink");
    if (!link.empty()) {
      // A "#roleInfo" link sets both flags, while a link with just "infoId" sets isShare alone, so
      // code that tells them apart must test isRoleDetail first.
      isShare = link.find("infoId") != std::string::npos || link.find("#roleInfo") != std::string::npos;
      isRoleDetail = link.find("#roleInfo") != std::string::npos;
      if (isShare) {
        const size_t at = link.find("infoId=");
        // The id is taken only when "infoId=" occurs exactly once; otherwise iShare_InfoId_ stays
        // empty. For "page?infoId=42&x=1" the text after the 7 characters of "infoId=" is
        // "42&x=1", and cutting at the ampersand leaves "42". Without an ampersand the rest of the
        // link is the id.
        if (at != std::string::npos && link.find("infoId=", at + 1) == std::string::npos) {
          std::string rest = link.substr(at + 7);
          if (const size_t amp = rest.find('&'); amp != std::string::npos) rest = rest.substr(0, amp);
          iShare_InfoId_ = rest;
        }
      }
    }
    if (GameCommon::fieldText(post, "type") == "9") {
      iShareTxtLab->setText("来自于魔女榜");
      iShareTxtLab->setHidden(false);
    } else {
      iShareTxtLab->setHidden(true);
    }
    return;
  }
  // A post of a game character.
  nickNameLabel->setTextColor(nameColor());
  nickNameLabel->setFrame(ui::Rect::make(60, 8, 120, 20));
  UIImageViewNetImage::setImageWithURL(*headImgBtn, ImageService::getImageStr(GameCommon::fieldText(user, "img"), 60),
                                       ui::Image::named("people_woman.png"));
  nickNameLabel->setText(GameCommon::fieldText(user, "charactername"));
  zanBtn->setHidden(true);
  focusButton->setHidden(true);
  makeFriendBtn->setHidden(true);
  menuImageView->setHidden(true);
  // The menu holds liking and commenting, so hiding the button that opens it takes both away from
  // a character's post.
  openBtn->setHidden(true);
}

void CircleHeadCell::setIsZan(const std::string& isZan) {
  if (GameCommon::isEmtity(isZan)) return;
  // Any non-zero number counts as liked; "0" and text that is not a number count as not liked.
  if (std::atoll(isZan.c_str()) != 0)
    setZanMenuImage(circleCellCached("cancle_zan_normal"), circleCellCached("cancle_zan_click"),
                    circleCellCached("imisZan"));
  else
    setZanMenuImage(circleCellCached("zan_click"), circleCellCached("zan_normal_new"), circleCellCached("imisNoZan"));
}

// Changes the menu button and the icon of the liker row in one step, so the two can't show
// different states.
void CircleHeadCell::setZanMenuImage(std::shared_ptr<ui::Image> normal, std::shared_ptr<ui::Image> highlighted,
                                     std::shared_ptr<ui::Image> isZanImage) {
  zanBtn->setBackgroundImage(std::move(normal), ui::ControlState::Normal);
  zanBtn->setBackgroundImage(std::move(highlighted), ui::ControlState::Highlighted);
  userZanView->setIsZanImage(std::move(isZanImage));
}

// The badge covers x 60 to 76 and pushes the name to 80; without it the name moves back to 60.
// Both branches set colour and frame, because a reused cell may come from a poster of the other
// kind.
void CircleHeadCell::showVimageViewWithAuth(bool auth) {
  vImageView->setHidden(!auth);
  if (auth) {
    vImageView->setFrame(ui::Rect::make(60, 10, 16, 16));
    nickNameLabel->setTextColor(verifiedNameColor());
    nickNameLabel->setFrame(ui::Rect::make(80, 8, 120, 20));
  } else {
    nickNameLabel->setTextColor(nameColor());
    nickNameLabel->setFrame(ui::Rect::make(60, 8, 120, 20));
  }
}

// Chooses the follow button from "shiptype": "unkown" shows focusButton unless the post is the
// user's own, "1" and "2" show neither, and "3" shows makeFriendBtn. Other values change nothing,
// so after setMessageInfoDict both remain hidden. Nothing is shown while attentionBtn_ is off.
void CircleHeadCell::setUserShiptype(const base::Json& post) {
  if (!attentionBtn_) return;
  const base::Json& user = circleCellDict(post, "user");
  const std::string shiptype = GameCommon::fieldText(user, "shiptype");
  const bool own = GameCommon::fieldText(user, "userid") == GameCommon::myUserId();
  // The spelling is the value being compared; correcting it here alone would stop the match and
  // the button would no longer appear.
  if (shiptype == "unkown") {
    focusButton->setHidden(own);
    makeFriendBtn->setHidden(true);
  } else if (shiptype == "1" || shiptype == "2") {
    focusButton->setHidden(true);
    makeFriendBtn->setHidden(true);
  } else if (shiptype == "3") {
    focusButton->setHidden(true);
    makeFriendBtn->setHidden(false);
  } else if (own && shiptype.empty()) {
    focusButton->setHidden(true);
    makeFriendBtn->setHidden(true);
  }
}

// Shows the topic line and returns the vertical room to leave for it: 25 for the line of height
// 20, or 0 when the post has no "dynamicMsgTopic". The button is hidden first, so a reused cell
// loses its old topic.
double CircleHeadCell::setTopicInfo(const base::Json& post) {
  topicTitleBtn->setHidden(true);
  if (!post.is_object() || !post.contains("dynamicMsgTopic")) return 0;
  topicTitleBtn->setHidden(false);
  const std::string title = GameCommon::fieldText(circleCellDict(post, "dynamicMsgTopic"), "title");
  topicTitleBtn->setTitle("#" + title + "#", ui::ControlState::Normal);
  topicTitleBtn->setFrame(ui::Rect::make(60, 30, ui::Screen::main().size().width - 70, 20));
  // Only the exact text "0" gives the blue; any other value, or none, gives the green the
  // constructor also sets.
  topicTitleBtn->setTitleColor(GameCommon::fieldText(post, "isBlue") == "0" ? ui::Color::rgb255(33, 159, 255)
                                                                             : ui::Color::rgb255(65, 198, 96),
                               ui::ControlState::Normal);
  return 25;
}

// An empty list or a value that is no array leaves the view's pictures as they were, so it is
// layoutPictures that hides the view for a post without any.
void CircleHeadCell::getImgWithArray(const base::Json& pictures) {
  if (!pictures.is_array() || pictures.empty()) return;
  collArray = pictures;
  customPhotoCollectionView->setPictures(pictures);
}

void CircleHeadCell::getCommentArray(const base::Json& comments) {
  if (!comments.is_array() || comments.empty()) return;
  commentArray = comments;
  if (commentTabelView) commentTabelView->setComments(base::makeJsonRef(comments));
}

// Places the liker row and then the comments. openBtn must already have its frame for this post,
// because its bottom edge is where the row starts; placeTimeRow sets it. The comments come last
// because their top depends on whether the liker row is showing.
void CircleHeadCell::setUserZanInfo(const base::Json& post) {
  const double width = ui::Screen::main().size().width;
  auto likers = post.is_object() && post.contains("zanList") ? post["zanList"] : base::Json();
  // The frame is set only when the view reports true; setUserCommentInfo then looks at its hidden
  // state, not at this result.
  if (userZanView->setUserZanInfo(likers, GameCommon::fieldText(post, "zanNum")))
    userZanView->setFrame(ui::Rect::make(59, circleCellBottom(*openBtn), width - 70, 33));
  setUserCommentInfo(post);
}

void CircleHeadCell::setUserCommentInfo(const base::Json& post) {
  const double width = ui::Screen::main().size().width;
  getCommentArray(post.is_object() && post.contains("commentList") ? post["commentList"] : base::Json());
  // With openBtn ending at 126.5, a visible liker row of height 33 runs to 159.5 and the comments
  // start there. When the row is hidden they start at 131.5, 5 below the button.
  const double top = userZanView->isHidden() ? circleCellBottom(*openBtn) + 5 : circleCellBottom(*userZanView);
  // Comes from the height analysis and is not measured here, so the table takes exactly the room
  // that was counted for it in the row.
  const double listHeight = GameCommon::fieldNumber(post, "commentListHieght");
  if (commentTabelView) commentTabelView->setFrame(ui::Rect::make(60, top, width - 70, listHeight));
  const std::string count = GameCommon::fieldText(post, "commentNum");
  // The limit applies to the total given in "commentNum", not to the number of comments in
  // "commentList". A total of 7 hides the button and 8 shows it; a missing total reads as 0.
  if (std::atoll(count.c_str()) < 8) {
    commentMoreBtn->setHidden(true);
    commentMoreBtn->setFrame(ui::Rect{});
    return;
  }
  commentMoreBtn->setHidden(false);
  // Sits directly under the table: a top of 159.5 and a list height of 120 put it at 279.5.
  commentMoreBtn->setFrame(ui::Rect::make(60, top + listHeight, width - 70, 20));
  commentMoreBtn->setTitle("查看全部" + count + "条评论", ui::ControlState::Normal);
}

// ---- Content layout ----

std::string CircleHeadCell::timeTextOf(const base::Json& post) {
  // The time text stored by the height analysis is preferred; it is worked out from "createDate"
  // only for a post that lacks it.
  if (post.is_object() && post.contains("MessageTime")) {
    const base::Json& time = post["MessageTime"];
    return time.is_string() ? time.get<std::string>() : GameCommon::fieldText(post, "MessageTime");
  }
  return getDynamicTime(GameCommon::fieldText(post, "createDate"));
}

// Places the pictures at y1 and returns where the next part starts. There are three outcomes: no
// pictures returns y1 unchanged, the text-only setting shows a small icon instead, and otherwise
// the collection is filled and sized from the post.
double CircleHeadCell::layoutPictures(const base::Json& post, double y1, bool hasPictures) {
  if (!hasPictures) {
    // The row's height keeps no room for pictures a post does not have: the time row takes their
    // place, so that a text post leaves the space of a picture post under its menu.
    customPhotoCollectionView->setHidden(true);
    return y1;
  }
  // This returns before getImgWithArray, so in text-only mode the post's pictures are never given
  // to the collection view. The icon is 16 high, and adding 26 leaves 10 under it.
  // setMessageInfoDict hides it again when the cell is reused.
  if (base::UserDefaults::standard().boolForKey("notImage")) {
    notImageView->setHidden(false);
    notImageView->setFrame(ui::Rect::make(60, y1, 20.5, 16));
    customPhotoCollectionView->setHidden(true);
    return y1 + 26;
  }
  getImgWithArray(post.is_object() && post.contains("imgArray") ? post["imgArray"] : base::Json());
  customPhotoCollectionView->setHidden(false);
  const double height = GameCommon::fieldNumber(post, "imgHieght");
  customPhotoCollectionView->setFrame(ui::Rect::make(60, y1, GameCommon::fieldNumber(post, "imgWidth"), height));
  // Dropping the fraction starts the next part on a whole point: y1 of 52.5 and a height of 80.25
  // add up to 132.75 and return 132.
  return std::trunc(y1 + height);
}

// Fills the link card. textWidth applies only to a card without a picture; beside a picture the
// text has a fixed width of 190, which ends at 250, the width the constructor gives the card.
void CircleHeadCell::fillCard(const std::string& cardText, const std::string& img, double textWidth) {
  std::string cleaned = GameCommon::getNewStringWithId(cardText);
  // Line breaks are removed, not replaced by spaces, so that they don't use up the label's two
  // lines; text on both sides of a break is joined directly.
  std::erase(cleaned, '\r');
  std::erase(cleaned, '\n');
  contentLabel->setText(cleaned);
  // A single space counts as no picture, like an empty text. The image view is emptied as well as
  // hidden, so a reused card doesn't keep the previous picture.
  if (img.empty() || img == " ") {
    shareImgView->setImage(nullptr);
    shareImgView->setHidden(true);
    contentLabel->setFrame(ui::Rect::make(5, 5, textWidth, 40));
  } else {
    shareImgView->setHidden(false);
    // In text-only mode the placeholder stands in and no picture is requested.
    if (base::UserDefaults::standard().boolForKey("notImage"))
      shareImgView->setImage(ui::Image::named("placeholder"));
    else
      UIImageViewNetImage::setImageWithURL(*shareImgView, ImageService::getImageUrl3(img, 80),
                                           circleCellCached("placeholder"));
    contentLabel->setFrame(ui::Rect::make(60, 5, 190, 40));
  }
  contentLabel->setNumberOfLines(2);
}

// Places the time, the menu button and, on the user's own post, the delete button. It has to run
// before setUserZanInfo, which hangs the likers and comments under openBtn. With timeTop 100 the
// button runs from 95 to 126.5. deleteX and deleteWidth are ignored for other people's posts.
void CircleHeadCell::placeTimeRow(double timeTop, bool own, double deleteX, double deleteWidth) {
  const double width = ui::Screen::main().size().width;
  timeLabel->setFrame(ui::Rect::make(60, timeTop, 120, 30));
  openBtn->setFrame(ui::Rect::make(width - 39.5, timeTop - 5, 39.5, 31.5));
  delBtn->setHidden(!own);
  if (own) delBtn->setFrame(ui::Rect::make(deleteX, timeTop + 1, deleteWidth, 30));
  timeLabel->setTextAlignment(ui::TextAlignment::Left);
}

// ---- Touches ----

void CircleHeadCell::enterPersonCirclePage() {
  if (delegate_) delegate_->handleUserHeadImage(*this);
}
void CircleHeadCell::enterInfoPage() {
  if (delegate_) delegate_->handleUrlLinkMessage(*this);
}
void CircleHeadCell::pinglun() {
  if (delegate_) delegate_->pinglunWithCircle(*this);
}
void CircleHeadCell::zan() {
  if (delegate_) delegate_->zanWithCircle(*this);
}
void CircleHeadCell::loadMoreComment() {
  if (delegate_) delegate_->enterCommentPageWithCell(*this);
}
// Receives a tap anywhere on the liker row, not on one particular name.
void CircleHeadCell::sssssss() {
  if (delegate_) delegate_->tapZanNickNameWithCell(*this);
}
// Moves the menu to the current post's button and leaves showing or hiding it to the delegate. On
// a width of 320 it runs from 102.5 to 280.5, where openBtn begins. The button's y is relative to
// the content view and the menu's to the cell, so they line up as long as the content view starts
// at the cell's top.
void CircleHeadCell::openBtnList() {
  const double width = ui::Screen::main().size().width;
  menuImageView->setFrame(ui::Rect::make(width - 39.5 - 178, openBtn->frame().origin.y, 178, 38.5));
  if (delegate_) delegate_->openMenuCell(*this);
}
// Only reports the tap; removing the post and its row is up to the delegate.
void CircleHeadCell::delCell() {
  if (delegate_) delegate_->delCellWithCell(*this);
}
void CircleHeadCell::longPressContent() {
  if (delegate_) delegate_->onLongClickContext(*this);
}
void CircleHeadCell::topicOnclick() {
  if (delegate_) delegate_->topicOnClick(*this);
}
// Serves both follow buttons and leaves them as they are; a new relation appears when
// setUserShiptype runs again with the updated post.
void CircleHeadCell::guanzhuing() {
  if (delegate_) delegate_->changeShiptypeWithCell(*this);
}

void CircleHeadCell::pictureView(PictureCollectionView&, const ui::IndexPath& indexPath) {
  if (delegate_) delegate_->bigImgWithCircle(*this, indexPath.row);
}
// Also passes on the tapped picture cell, which the plain variant above can't give the delegate.
void CircleHeadCell::pictureViewImgCollCell(PictureCollectionView&, const ui::IndexPath& indexPath,
                                            ImgCollCell& imgCollCell) {
  if (delegate_) delegate_->bigImgWithCircleImgCollCell(*this, indexPath.row, imgCollCell);
}
// The comment is identified by its cell's tag, so the table must keep the tags in step with its
// rows. A tap on the comment text uses the index path's row instead.
void CircleHeadCell::handleConnenterNickNameButton(CommentTableView&, CommentCell& cell) {
  if (delegate_) delegate_->handleNickNameButton_HeadCell(*this, cell.tag());
}
// The user being answered is passed by id, so the delegate doesn't have to look up the comment to
// find him.
void CircleHeadCell::handleConnenterDestUserNickNameButton(CommentTableView&, CommentCell&,
                                                           const std::string& destUserId) {
  if (delegate_) delegate_->handleDestUserNickNameButton_HeadCell(*this, destUserId);
}
void CircleHeadCell::longPressCommentMsgLabel(CommentTableView&, CommentCell& cell) {
  if (delegate_) delegate_->longPressCommentLabelAndCopy(*this, cell, cell.tag());
}
void CircleHeadCell::tapPressCommentMsgLabel(CommentTableView&, CommentCell&, const ui::IndexPath& indexPath) {
  if (delegate_) delegate_->editCommentOfYouWithCircle(*this, indexPath.row);
}
