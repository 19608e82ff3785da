#include "pay/aliPayRequsestHandler.h"

#include <algorithm>

#include <fmt/format.h>

#include "pay/DataSigner.h"
#include "pay/Order.h"
#include "pay/Product.h"

namespace {

// A double quote would end the value early and let the text add pairs of its own to the order
// that is signed: it is dropped.
std::string withoutQuotes(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  return text;
}

std::string yuanText(int64_t hundredths) {
  const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
  return fmt::format("{}{}.{:02}", hundredths < 0 ? "-" : "", magnitude / 100, magnitude % 100);
}

}  // namespace

bool aliPayRequsestHandler::init(std::string scheme, std::string paratner, std::string seller,
                                 std::string notifyurl) {
  debugInfo_.clear();
  app_Scheme = std::move(scheme);
  m_pratner = std::move(paratner);
  m_seller = std::move(seller);
  m_notifyurl = std::move(notifyurl);
  return true;
}

std::string aliPayRequsestHandler::sendPay(const Product& product) {
  if (m_privatekey.empty() || m_seller.empty() || m_pratner.empty()) {
    debugInfo_ += kMissingValues;
    return {};
  }
  Order order;
  order.partner = m_pratner;
  order.seller = m_seller;
  order.tradeNO = product.orderId;
  order.productName = withoutQuotes(product.subject);
  order.productDescription = withoutQuotes(product.body);
  order.amount = yuanText(product.price);
  order.notifyURL = m_notifyurl;
  order.service = "mobile.securitypay.pay";
  order.paymentType = "1";
  order.inputCharset = "utf-8";
  order.itBPay = "30m";
  order.showUrl = kShowUrl;
  const std::string orderText = order.description();
  const auto signer = makeOrderSigner(m_privatekey);
  const std::optional<std::string> signature = signer->signString(orderText);
  if (!signature) {
    debugInfo_ += kSigningFailed;
    return {};
  }
  return orderText + "&sign=\"" + *signature + "\"&sign_type=\"" + signer->algorithmName() + "\"";
}

std::string aliPayRequsestHandler::getDebugifo() {
  std::string text = std::move(debugInfo_);
  debugInfo_.clear();
  return text;
}
