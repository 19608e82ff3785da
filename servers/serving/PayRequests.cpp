#include "serving/PayRequests.h"

#include <chrono>
#include <random>

#include "serving/AppRequest.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

constexpr const char* kGoodsMark = "pay-demo-goods";

int64_t payRequestsNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string payRequestsText(const base::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  return {};
}

int64_t payRequestsNumber(const base::Json& value) { return value.is_number_integer() ? value.get<int64_t>() : 0; }

std::string randomDigits(size_t count) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text;
  while (text.size() < count) text += static_cast<char>('0' + digit(generator));
  return text;
}

}  // namespace

PayRequests::PayRequests(ServingStore& store) : store_(store) {
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS pay_goods (id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL, "
      "img TEXT NOT NULL, price INTEGER NOT NULL, discount_price INTEGER NOT NULL, discount INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS pay_orders (order_code TEXT PRIMARY KEY, userid TEXT NOT NULL, "
      "goods_id TEXT NOT NULL, state TEXT NOT NULL, pay_type TEXT NOT NULL DEFAULT '', "
      "prepay_id TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '', description TEXT NOT NULL DEFAULT '', "
      "created INTEGER NOT NULL);");
}

void PayRequests::seedOnce() {
  store_.write([](ServingStore::Work& work) {
    if (work.hasMark(kGoodsMark)) return false;
    const std::vector<std::vector<base::Json>> goods = {
        {"1001", "王者战绩解说·一周", "资深解说员一周内为你的三场对局做语音解说，指出走位和出装的得失。", "", 1990, 990, 50},
        {"1002", "新手上分指导", "一对一上分指导两小时，附赠对局复盘。", "", 4900, 4900, 100}};
    for (const auto& row : goods)
      work.run("INSERT OR IGNORE INTO pay_goods (id, name, description, img, price, discount_price, discount) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               row);
    work.setMark(kGoodsMark);
    return true;
  });
}

void PayRequests::addTo(RequestTable& table) {
  table.add("601", RequestTable::Access::Session,
            [this](const AppRequest& request, const std::string& me) { return openOrder(me, request); });
  table.add("606", RequestTable::Access::Session,
            [this](const AppRequest& request, const std::string& me) { return placeOrder(me, request); });
  table.add("608", RequestTable::Access::Session,
            [this](const AppRequest& request, const std::string& me) { return orderResult(me, request); });
  table.add("604", RequestTable::Access::Session,
            [this](const AppRequest& request, const std::string& me) { return cancelOrder(me, request); });
}

base::Json PayRequests::openOrder(const std::string& me, const AppRequest& request) {
  const std::string goodsId = request.param("itemId");
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows("SELECT name, description, img, price, discount_price, discount FROM pay_goods WHERE id = ?",
                     {goodsId});
  });
  if (rows.empty()) return RequestTable::refused("商品不存在");
  const std::string orderCode = "ZV" + std::to_string(payRequestsNowMs()) + randomDigits(6);
  const bool saved = store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO pay_orders (order_code, userid, goods_id, state, created) VALUES (?, ?, ?, 'open', ?)",
             {orderCode, me, goodsId, payRequestsNowMs()});
    return true;
  });
  if (!saved) return RequestTable::refused("下单失败");
  const auto& row = rows[0];
  return RequestTable::ok({{"orderCode", orderCode},
                           {"itemId", goodsId},
                           {"name", payRequestsText(row[0])},
                           {"description", payRequestsText(row[1])},
                           {"img", payRequestsText(row[2])},
                           {"price", payRequestsNumber(row[3])},
                           {"discountPrice", payRequestsNumber(row[4])},
                           {"discount", payRequestsNumber(row[5])}});
}

base::Json PayRequests::placeOrder(const std::string& me, const AppRequest& request) {
  const std::string orderCode = request.param("orderCode");
  const std::string payType = request.param("payType");
  if (payType != "alipay" && payType != "wechat") return RequestTable::refused("不支持的支付方式");
  const std::string prepayId = payType == "wechat" ? "wx" + randomDigits(20) : "";
  bool found = false;
  store_.write([&](ServingStore::Work& work) {
    found = work.run("UPDATE pay_orders SET state = 'placed', pay_type = ?, prepay_id = ?, name = ?, description = ? "
                     "WHERE order_code = ? AND userid = ? AND state IN ('open', 'placed')",
                     {payType, prepayId, request.param("name"), request.param("desc"), orderCode, me}) == 1;
    return found;
  });
  if (!found) return RequestTable::refused("订单不存在");
  base::Json entity = {{"orderCode", orderCode}};
  if (payType == "wechat") entity["prepay_id"] = prepayId;
  return RequestTable::ok(entity);
}

base::Json PayRequests::orderResult(const std::string& me, const AppRequest& request) {
  const std::string orderCode = request.param("orderCode");
  bool paid = false;
  store_.write([&](ServingStore::Work& work) {
    paid = work.run("UPDATE pay_orders SET state = 'paid' WHERE order_code = ? AND userid = ? AND state IN ('placed', 'paid')",
                    {orderCode, me}) == 1;
    return paid;
  });
  if (paid) return RequestTable::ok({{"result", 1}, {"msg", "支付成功，解说员会尽快与你联系"}});
  return RequestTable::ok({{"result", 0}, {"msg", "订单尚未支付"}});
}

base::Json PayRequests::cancelOrder(const std::string& me, const AppRequest& request) {
  store_.write([&](ServingStore::Work& work) {
    return work.run("UPDATE pay_orders SET state = 'cancelled' WHERE order_code = ? AND userid = ? AND state <> 'paid'",
                    {request.param("orderCode"), me}) == 1;
  });
  return RequestTable::ok("");
}

}  // namespace serving
