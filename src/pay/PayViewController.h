#pragma once
// The buy screen of one product a web page offers: loads the product ("601"), shows it with its
// prices, lets the user choose Alipay or WeChat Pay, places the order ("606"), hands the payment
// to the payment manager, asks the server for the result ("608") when the payment client reported
// back, and cancels an order not yet handed to a client when the user leaves ("604").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "pay/PayTypeDom.h"
#include "ui/TableView.h"

class ProductInfoHeadView;

class PayViewController : public BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "解说推荐";
  static constexpr int64_t kFailureAlertTag = 99999;
  static constexpr int64_t kLeaveAlertTag = 88888;
  static constexpr int64_t kPaidAlertTag = 77777;
  static constexpr double kBarHeight = 45;
  // How long after a payment client reported back the result is asked.
  static constexpr double kResultDelay = 0.5;

  PayViewController() = default;
  ~PayViewController() override;

  const std::string& goodsId() const { return goodsId_; }
  void setGoodsId(std::string value) { goodsId_ = std::move(value); }
  // Kept as the opener gives it; nothing reads it.
  const std::string& sellerId() const { return sellerId_; }
  void setSellerId(std::string value) { sellerId_ = std::move(value); }

  void viewDidLoad() override;

  // "601" for goodsId; "商品不存在" without one.
  void request();
  // The buy button: orders with the chosen pay type.
  void aliPayAction(ui::Control* sender);
  // "606", then the payment through the chosen client.
  void pay(const base::Json& productInfo, const std::string& payType);
  // A trade number of 15 characters of 0-9 and A-Z from the platform's random source. An Alipay
  // order names the order's own code instead, which ties the service's notice to it.
  static std::string generateTradeNO();
  // "608" for the order, half a second from now.
  void requestPayResult(const std::string& orderCode);
  void wxPaySuccessfulNotification(const base::Json& object);
  // "604" for the order; its answer is not read.
  void cancelPayOrder();
  // The back button: asks before leaving.
  void viewDidFinish() override;
  // The left-edge swipe and the pinch do nothing here: leaving goes through the question.
  void backTolastPage(ui::GestureRecognizer* sender) override {}
  // The desktop's back keys ask as the back button does.
  void navigateBack() override { viewDidFinish(); }
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return 50; }
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 40; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::vector<PayTypeDom> payTypes;
  std::shared_ptr<ui::TableView> mTableView;
  std::shared_ptr<ProductInfoHeadView> headView;
  base::Json productInfo = base::Json::object();
  std::shared_ptr<ui::Button> payButton;
  // Whether a payment client has the order: leaving then cancels nothing, since the payment's
  // result may still be on its way (the server settles the order).
  bool paymentHanded() const { return paymentHanded_; }

 private:
  std::weak_ptr<PayViewController> weakPay();
  std::weak_ptr<ui::AlertViewDelegate> alertDelegate();
  void showAlert(const std::string& message, int64_t tag);
  void leave();

  std::string goodsId_;
  std::string sellerId_;
  bool paymentHanded_ = false;
  // From the touch on the buy button to the server's word on the payment: a second touch in
  // between would open the payment twice.
  bool paymentRunning_ = false;
  bool observing_ = false;
};
