#include "pay/PayViewController.h"

#include <cmath>

#include <openssl/rand.h>

#include "app/GameCommon.h"
#include "app/UIImageColor.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "net/RequestForResultManager.h"
#include "pay/PayManager.h"
#include "pay/PayTypeTableViewCell.h"
#include "pay/Product.h"
#include "pay/ProductInfoHeadView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kWxPaySuccessful = "wxPaySuccessful";
constexpr const char* kNoSession = "100001";

bool isErrorDictionary(const base::Json& error) { return error.is_object() && error.contains("failErrorCode"); }

// From its arrival on screen until it starts to leave it (under another screen, or gone).
bool inSight(const ui::ViewController& screen) { return screen.isAppearing() || screen.isVisible(); }

}  // namespace

PayViewController::~PayViewController() {
  if (observing_) base::NotificationCenter::defaultCenter().removeObserver(this);
  if (mTableView) {
    mTableView->setDataSource(nullptr);
    mTableView->setDelegate(nullptr);
  }
}

std::weak_ptr<PayViewController> PayViewController::weakPay() {
  return std::static_pointer_cast<PayViewController>(shared_from_this());
}

std::weak_ptr<ui::AlertViewDelegate> PayViewController::alertDelegate() {
  return std::static_pointer_cast<PayViewController>(shared_from_this());
}

void PayViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto weak = weakPay();
  base::NotificationCenter::defaultCenter().addObserver(
      this, kWxPaySuccessful, nullptr, [weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->wxPaySuccessfulNotification(
              notification.object ? *static_cast<const base::Json*>(notification.object) : base::Json());
      });
  observing_ = true;
  setTopViewWithTitle(kTitle, true);
  payTypes = {PayTypeDom{"支付宝支付", "alipay", false}, PayTypeDom{"微信支付", "wechat", true}};

  const ui::Size screen = ui::Screen::main().size();
  mTableView = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - kBarHeight), ui::TableViewStyle::Plain);
  mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  mTableView->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  mTableView->setDataSource(this);
  mTableView->setDelegate(this);
  view()->addSubview(mTableView);
  headView = std::make_shared<ProductInfoHeadView>(
      ui::Rect::make(0, 0, screen.width, ProductInfoHeadView::kInitialHeight));
  headView->setBackgroundColor(ui::Color::whiteColor());
  mTableView->setTableHeaderView(headView);

  auto bar = std::make_shared<ui::View>(ui::Rect::make(0, screen.height - kBarHeight, screen.width, kBarHeight));
  bar->setBackgroundColor(ui::Color::rgb255(217, 217, 217));
  view()->addSubview(bar);
  payButton = std::make_shared<ui::Button>(ui::Rect::make(screen.width - 120, 0, 120, kBarHeight));
  payButton->setBackgroundImage(UIImageColor::imageFromContextWithColor(ProductInfoHeadView::priceColor()),
                                ui::ControlState::Normal);
  payButton->setTitle("立即购买", ui::ControlState::Normal);
  payButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  payButton->titleLabel()->setFont(ui::Font::systemFont(14));
  payButton->setEnabled(false);
  payButton->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->aliPayAction(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  bar->addSubview(payButton);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);
  request();
}

void PayViewController::showAlert(const std::string& message, int64_t tag) {
  auto alert = std::make_shared<ui::AlertView>("提示", message, alertDelegate(), "确定");
  alert->setTag(tag);
  alert->show();
}

void PayViewController::request() {
  if (GameCommon::isEmtity(goodsId_)) {
    showMessageWithContent("商品不存在");
    return;
  }
  auto weak = weakPay();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"itemId", goodsId_}},
      [weak] {
        if (auto self = weak.lock()) self->hud->show(true);
      },
      "601",
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        if (!entity.is_object() || entity.empty()) return;
        self->payButton->setEnabled(true);
        self->productInfo = entity;
        self->headView->setProductInfo(entity);
        self->mTableView->setTableHeaderView(self->headView);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        if (!isErrorDictionary(error) || GameCommon::fieldText(error, "failErrorCode") == kNoSession) return;
        self->showAlert(GameCommon::fieldText(error, "failMessage"), kFailureAlertTag);
      });
}

int64_t PayViewController::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(payTypes.size()); }

std::shared_ptr<ui::TableViewCell> PayViewController::cellForRow(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<PayTypeTableViewCell>(
      tableView.dequeueReusableCell(PayTypeTableViewCell::kIdentifier));
  if (!cell) cell = std::make_shared<PayTypeTableViewCell>();
  if (indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(payTypes.size()))
    cell->setPayTypeDom(payTypes[static_cast<size_t>(indexPath.row)]);
  return cell;
}

std::shared_ptr<ui::View> PayViewController::viewForHeader(ui::TableView& tableView, int64_t) {
  const double width = tableView.bounds().size.width;
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 40));
  header->setBackgroundColor(ui::Color::clear());
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, 0, width - 20, 40));
  label->setFont(ui::Font::systemFont(14));
  label->setTextColor(ui::Color::gray());
  label->setText("选择支付方式");
  header->addSubview(label);
  return header;
}

void PayViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(payTypes.size())) return;
  for (auto& type : payTypes) type.isSelect = false;
  payTypes[static_cast<size_t>(indexPath.row)].isSelect = true;
  tableView.reloadData();
}

void PayViewController::aliPayAction(ui::Control*) {
  for (const auto& type : payTypes) {
    if (!type.isSelect) continue;
    pay(productInfo, type.payType);
    return;
  }
}

void PayViewController::pay(const base::Json& info, const std::string& payType) {
  if (paymentRunning_) return;
  paymentRunning_ = true;
  const std::string orderCode = GameCommon::fieldText(info, "orderCode");
  const std::string description = GameCommon::fieldText(info, "description");
  const std::string name = GameCommon::fieldText(info, "name");
  const double discountPrice = GameCommon::fieldNumber(info, "discountPrice");
  auto weak = weakPay();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"orderCode", orderCode}, {"name", name}, {"desc", description}, {"payType", payType}},
      [weak] {
        if (auto self = weak.lock()) self->hud->show(true);
      },
      "606",
      [weak, payType, orderCode, name, description, discountPrice](const io::HttpOperationRef&,
                                                                   const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        const std::optional<std::string> prepayId =
            entity.is_object() && entity.contains("prepay_id") && !entity["prepay_id"].is_null()
                ? GameCommon::getNewStringWithId(entity["prepay_id"])
                : std::optional<std::string>("");
        if (payType == "alipay") {
          Product product;
          product.subject = name;
          product.body = description;
          product.price = static_cast<int64_t>(std::llround(discountPrice));
          // The order's own code is its trade number, so that the service's notice pays this order
          // and no other.
          product.orderId = orderCode;
          // The payment keeps the screen until its result came.
          auto keep = weak.lock();
          const bool handed = PayManager::sharedPayManager().sendPayForAli(
              product, [keep](const base::Json&) {
                keep->requestPayResult(GameCommon::fieldText(keep->productInfo, "orderCode"));
              });
          self->paymentHanded_ |= handed;
          if (!handed) self->paymentRunning_ = false;
        } else if (payType == "wechat") {
          const bool handed = PayManager::sharedPayManager().sendPayForWx(prepayId, discountPrice, name);
          self->paymentHanded_ |= handed;
          if (!handed) self->paymentRunning_ = false;
        } else {
          self->paymentRunning_ = false;
        }
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->paymentRunning_ = false;
        self->hud->hide(true);
        self->showErrorMsg(error);
      });
}

std::string PayViewController::generateTradeNO() {
  static constexpr char kCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string number;
  while (number.size() < 15) {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) continue;
    for (const unsigned char byte : bytes) {
      // 252 = 7 × 36: larger bytes are dropped so that every character is as likely.
      if (byte >= 252 || number.size() == 15) continue;
      number += kCharacters[byte % 36];
    }
  }
  return number;
}

void PayViewController::wxPaySuccessfulNotification(const base::Json&) {
  requestPayResult(GameCommon::fieldText(productInfo, "orderCode"));
}

void PayViewController::requestPayResult(const std::string& orderCode) {
  auto weak = weakPay();
  base::Queue::main().after(kResultDelay, [weak, orderCode] {
    if (!weak.lock()) return;
    RequestForResultManager::singleton().requestResult(
        base::Json{{"orderCode", orderCode}},
        [weak] {
          // The result is asked for whatever the screen shows; its overlay only where it is seen.
          auto self = weak.lock();
          if (self && inSight(*self)) self->hud->show(true);
        },
        "608",
        [weak](const io::HttpOperationRef&, const base::Json& entity) {
          auto self = weak.lock();
          if (!self) return;
          self->paymentRunning_ = false;
          self->hud->hide(true);
          if (!entity.is_object()) return;
          const bool paid = static_cast<int64_t>(GameCommon::fieldNumber(entity, "result")) == 1;
          self->showAlert(GameCommon::fieldText(entity, "msg"), paid ? kPaidAlertTag : 0);
        },
        [weak](const io::HttpOperationRef&, const base::Json& error) {
          auto self = weak.lock();
          if (!self) return;
          self->paymentRunning_ = false;
          self->hud->hide(true);
          self->showErrorMsg(error);
        });
  });
}

void PayViewController::cancelPayOrder() {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"orderCode", GameCommon::fieldText(productInfo, "orderCode")}}, [] {}, "604",
      [](const io::HttpOperationRef&, const base::Json&) {}, [](const io::HttpOperationRef&, const base::Json&) {});
}

void PayViewController::viewDidFinish() {
  auto alert = std::make_shared<ui::AlertView>("提示", "返回之后您的订单将会自动取消", alertDelegate(), "确定",
                                               std::vector<std::string>{"我要购买"});
  alert->setTag(kLeaveAlertTag);
  alert->show();
}

void PayViewController::leave() {
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void PayViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  switch (alert.tag()) {
    case kLeaveAlertTag:
      if (buttonIndex != alert.cancelButtonIndex()) return;
      if (!paymentHanded_) cancelPayOrder();
      leave();
      return;
    case kFailureAlertTag:
      leave();
      return;
    case kPaidAlertTag:
      if (buttonIndex == alert.cancelButtonIndex()) leave();
      return;
    default:
      return;
  }
}
