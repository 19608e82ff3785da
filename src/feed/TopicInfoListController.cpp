#include "feed/TopicInfoListController.h"

#include "app/GameCommon.h"
#include "app/GameIntroduceController.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "web/TopicWebViewController.h"

namespace {

std::string topicDefault(const std::string& key) {
  return GameCommon::getNewStringWithId(base::UserDefaults::standard().stringForKey(key).value_or(""));
}

}  // namespace

void TopicInfoListController::viewDidLoad() {
  LeastScreenController::viewDidLoad();
  const double width = ui::Screen::main().size().width;
  topVIew_ = std::make_shared<ui::Control>(ui::Rect::make(0, startX, width, 80));
  topVIew_->setBackgroundColor(ui::Color::whiteColor());
  const std::weak_ptr<TopicInfoListController> weak =
      std::static_pointer_cast<TopicInfoListController>(shared_from_this());
  topVIew_->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->onClickTopView();
      },
      ui::ControlEvents::TouchUpInside);
  descriptionLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 10, width - 20, 40));
  descriptionLabel_->setFont(ui::Font::systemFont(13));
  descriptionLabel_->setNumberOfLines(2);
  descriptionLabel_->setUserInteractionEnabled(false);
  topVIew_->addSubview(descriptionLabel_);
  detailsLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 52, width - 20, 20));
  detailsLabel_->setFont(ui::Font::systemFont(12));
  detailsLabel_->setTextColor(ui::Color::rgb255(41, 164, 246));
  detailsLabel_->setText(kDetailsText);
  detailsLabel_->setHidden(true);
  detailsLabel_->setUserInteractionEnabled(false);
  topVIew_->addSubview(detailsLabel_);
  view()->addSubview(topVIew_);
  requestTopicInfo();
}

void TopicInfoListController::requestTopicInfo() {
  const std::weak_ptr<TopicInfoListController> weak =
      std::static_pointer_cast<TopicInfoListController>(shared_from_this());
  RequestForResultManager::singleton().requestResult(
      base::Json{{"dynamicTopicId", dynamicTopyId_}}, nullptr, RequestCode::kPosts330,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto self = weak.lock(); self && entity.is_object()) self->initTopicInfo(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto self = weak.lock()) self->showErrorMsg(error);
      },
      "TopicInfoListController");
}

void TopicInfoListController::initTopicInfo(const base::Json& topic) {
  tempTopicInfoDict_ = topic;
  setTitleText(GameCommon::fieldText(topic, "title"));
  if (descriptionLabel_) descriptionLabel_->setText(GameCommon::fieldText(topic, "description"));
  if (detailsLabel_) detailsLabel_->setHidden(topicPageAddress(topic, dynamicTopyId_).empty());
}

std::string TopicInfoListController::topicPageAddress(const base::Json& topic, const std::string& topicId) {
  const std::string href = GameCommon::fieldText(topic, "href");
  if (GameCommon::isEmtity(href)) return GameCommon::fieldText(topic, "urlLink");
  // The user's token goes only to the application server's own pages.
  if (!GameIntroduceController::isApplicationServerPage(href)) return href;
  return href + "?token=" + topicDefault("MyToken") + "&userid=" + topicDefault("MyUserId") +
         "&topicId=" + topicId + "&from_client_ios";
}

void TopicInfoListController::onClickTopView() {
  const std::string address = topicPageAddress(tempTopicInfoDict_, dynamicTopyId_);
  if (GameCommon::isEmtity(address)) return;
  auto page = std::make_shared<TopicWebViewController>();
  page->setUrlLink(address);
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}
