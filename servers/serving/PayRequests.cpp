/*
 * Takes a goods order from open to placed and then to paid or cancelled, with goods and orders in
 * two tables of the store. Signed-in users open, place, ask about and cancel their orders through
 * the request table; only a signed notice posted to one of the two notice paths makes an order
 * paid. Prices come from the goods table at placing and are not taken from a request. The updates
 * name the states an order may leave, so a late or repeated call finds no row to change. Seeding
 * must have run before an order can be opened for the demo goods.
 */
#include "serving/PayRequests.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>

#include <fmt/format.h>

#include "base/Clock.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/PercentEscape.h"
#include "serving/AppRequest.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/PaySignatures.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

// Kept in the store once the goods are written. Under another name, folders already seeded would
// count as new and take the insert branch again.
constexpr const char* kGoodsMark = "pay-demo-goods";

int64_t payRequestsNowMs() {
  return static_cast<int64_t>(base::nowMs());
}

// Exactly `count` digits, leading zeros included. The generator is one per thread, so concurrent
// calls share no state and need no lock.
std::string randomDigits(size_t count) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text;
  while (text.size() < count) text += static_cast<char>('0' + digit(generator));
  return text;
}

// An amount in hundredths as the order text writes it: "9.90".
std::string payYuanText(int64_t hundredths) {
  // Whole-number arithmetic keeps it exact: 990 gives 9 and 90, so "9.90", and 1905 gives "19.05".
  // The two padded digits matter because alipayNotice compares this text with the notice's, where
  // "9.9" would not match.
  return fmt::format("{}.{:02}", hundredths / 100, hundredths % 100);
}

}  // namespace

// The store is held by reference and must outlive this object. The key is what both notice
// handlers check signatures with.
PayRequests::PayRequests(ServingStore& store, std::string servicesKey)
    : store_(store), servicesKey_(std::move(servicesKey)) {
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS pay_goods (id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL, "
      "img TEXT NOT NULL, price INTEGER NOT NULL, discount_price INTEGER NOT NULL, discount INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS pay_orders (order_code TEXT PRIMARY KEY, userid TEXT NOT NULL, "
      "goods_id TEXT NOT NULL, state TEXT NOT NULL, pay_type TEXT NOT NULL DEFAULT '', "
      "prepay_id TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '', description TEXT NOT NULL DEFAULT '', "
      "created INTEGER NOT NULL);");
  // The price fixed when the order is placed and the service's trade number that paid it;
  // folders made before get the columns.
  store_.write([](ServingStore::Work& work) {
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the columns present are
    // read first; adding one that is already there would be an error. SQLite gives the column's
    // name second in each row.
    std::set<std::string> columns;
    for (const auto& row : work.rows("PRAGMA table_info(pay_orders)"))
      if (row.size() > 1 && row[1].is_string()) columns.insert(row[1].get<std::string>());
    // SQLite adds a NOT NULL column only with a default that is not null. Orders from before get
    // amount 0 until they are placed again.
    if (!columns.count("amount"))
      work.run("ALTER TABLE pay_orders ADD COLUMN amount INTEGER NOT NULL DEFAULT 0");
    if (!columns.count("trade_no"))
      work.run("ALTER TABLE pay_orders ADD COLUMN trade_no TEXT NOT NULL DEFAULT ''");
    return true;
  });
}

void PayRequests::seedOnce(CloudStorage& cloud, const std::filesystem::path& photoFolder) {
  // Prices are in hundredths, as payYuanText reads them: a discountPrice of 990 is charged as
  // "9.90".
  struct Good {
    const char* id;
    const char* name;
    const char* description;
    const char* photo;
    int64_t price;
    int64_t discountPrice;
    int64_t discount;
  };
  static constexpr Good kGoods[] = {
      {"1001", "王者战绩解说·一周", "资深解说员一周内为你的三场对局做语音解说，指出走位和出装的得失。", "panorama.jpg", 1990,
       990, 50},
      {"1002", "新手上分指导", "一对一上分指导两小时，附赠对局复盘。", "hills-noon.jpg", 4900, 4900, 100}};
  // Each good's picture, kept under a key of its own (before the goods are written: the storage
  // keeps its own records).
  std::vector<std::string> pictures;
  // Runs at every call, not just the first. The key is used when the storage already has the file,
  // or once the photo was read and put there; otherwise the picture is the empty text, which a
  // later call can replace. Pictures are pushed in the order of kGoods, since the loop below pairs
  // the two by index.
  for (const Good& good : kGoods) {
    const std::string key = std::string("demo/goods-") + good.id + ".jpg";
    const std::optional<std::string> bytes = cloud.file(key) ? std::nullopt : base::readFile(photoFolder / good.photo);
    pictures.push_back(cloud.file(key) || (bytes && cloud.put(key, *bytes)) ? key : std::string());
  }
  store_.write([&](ServingStore::Work& work) {
    // The mark is set in the same write as the inserts, so goods removed from the table later are
    // not brought back by the next call. On the first run, OR IGNORE leaves a good already there
    // under the same id untouched.
    const bool first = !work.hasMark(kGoodsMark);
    for (size_t i = 0; i < std::size(kGoods); ++i) {
      const Good& good = kGoods[i];
      if (first) {
        work.run("INSERT OR IGNORE INTO pay_goods (id, name, description, img, price, discount_price, discount) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {good.id, good.name, good.description, pictures[i], good.price, good.discountPrice, good.discount});
      } else {
        // Folders made before kept their goods without pictures.
        work.run("UPDATE pay_goods SET img = ? WHERE id = ? AND img = ''", {pictures[i], good.id});
      }
    }
    work.setMark(kGoodsMark);
    return true;
  });
}

// The handlers capture `this`, so this object must outlive their use by the table. Each gets the
// user's id as `me`, and the order statements they run are bound to it.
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
  // The time in milliseconds and six random digits, such as "ZV1700000000000042917". The code is
  // the primary key and the INSERT is a plain one, so a repeated code fails instead of replacing
  // an order.
  const std::string orderCode = "ZV" + std::to_string(payRequestsNowMs()) + randomDigits(6);
  // The amount stays at its default of 0 here; placeOrder fixes it.
  const bool saved = store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO pay_orders (order_code, userid, goods_id, state, created) VALUES (?, ?, ?, 'open', ?)",
             {orderCode, me, goodsId, payRequestsNowMs()});
    return true;
  });
  if (!saved) return RequestTable::refused("下单失败");
  const auto& row = rows[0];
  return RequestTable::ok({{"orderCode", orderCode},
                           {"itemId", goodsId},
                           {"name", FieldReader::integerText(row[0])},
                           {"description", FieldReader::integerText(row[1])},
                           {"img", FieldReader::integerText(row[2])},
                           {"price", FieldReader::number(row[3])},
                           {"discountPrice", FieldReader::number(row[4])},
                           {"discount", FieldReader::number(row[5])}});
}

// An order may be placed again while it is 'placed': the pay type, prepay id and amount are then
// written anew, and a notice for the earlier prepay id no longer finds it. A paid or cancelled
// order, or another user's, is answered like one that does not exist.
base::Json PayRequests::placeOrder(const std::string& me, const AppRequest& request) {
  const std::string orderCode = request.param("orderCode");
  const std::string payType = request.param("payType");
  if (payType != "alipay" && payType != "wechat") return RequestTable::refused("不支持的支付方式");
  // Stays empty for alipay, which also clears an id left by an earlier wechat placing.
  const std::string prepayId = payType == "wechat" ? "wx" + randomDigits(20) : "";
  bool found = false;
  // One UPDATE both checks the owner and state and makes the change, so nothing can come between
  // the two.
  store_.write([&](ServingStore::Work& work) {
    // The price is the goods table's, whatever the program says.
    found = work.run("UPDATE pay_orders SET state = 'placed', pay_type = ?, prepay_id = ?, name = ?, description = ?, "
                     "amount = (SELECT discount_price FROM pay_goods WHERE pay_goods.id = pay_orders.goods_id) "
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
  // Paid only when the payment service's notice paid it.
  std::string state;
  store_.read([&](ServingStore::Work& work) {
    state = work.text("SELECT state FROM pay_orders WHERE order_code = ? AND userid = ?",
                      {request.param("orderCode"), me});
  });
  // An order that is open, placed or cancelled gets result 0, as does a code this user has no
  // order for.
  if (state == "paid") return RequestTable::ok({{"result", 1}, {"msg", "支付成功，解说员会尽快与你联系"}});
  return RequestTable::ok({{"result", 0}, {"msg", "订单尚未支付"}});
}

// Cancelling twice is harmless, and a paid order stays paid. The answer is the same whether or not
// a row changed. A notice arriving after the cancelling is refused, because it needs the state
// 'placed'.
base::Json PayRequests::cancelOrder(const std::string& me, const AppRequest& request) {
  store_.write([&](ServingStore::Work& work) {
    return work.run("UPDATE pay_orders SET state = 'cancelled' WHERE order_code = ? AND userid = ? AND state <> 'paid'",
                    {request.param("orderCode"), me}) == 1;
  });
  return RequestTable::ok("");
}

// Nullopt means the path is neither notice path. Fields are read from the body alone; a query on
// the path is cut off before comparing.
std::optional<HttpAnswer> PayRequests::page(const HttpRequestRecord& record) {
  const std::string path = record.path.substr(0, record.path.find('?'));
  if (path != kAlipayNoticePath && path != kWeChatNoticePath) return std::nullopt;
  if (record.method != "POST") return HttpAnswer{405, "text/plain;charset=UTF-8", "fail"};
  const bool taken = path == kAlipayNoticePath ? alipayNotice(record.body) : weChatNotice(record.body);
  // A refused notice still gets status 200; the word in the body tells the outcome.
  return HttpAnswer{200, "text/plain;charset=UTF-8", taken ? "success" : "fail"};
}

// The signature is checked before any field is used. Say an order was placed at 990: a notice with
// total_fee "9.90" and trade T1 pays it, T1 reported again is taken without a write, and T2 for
// the same order is refused.
bool PayRequests::alipayNotice(const std::string& body) {
  const auto form = PaySignatures::formFields(body);
  if (!form || !PaySignatures::noticeSignatureMatches(*form, servicesKey_)) {
    base::log::warn("payment server: an Alipay notice the service did not sign was refused");
    return false;
  }
  // A missing field reads as empty, so the checks below refuse it like a blank one.
  auto field = [&form](const char* name) {
    const auto found = form->find(name);
    return found == form->end() ? std::string() : found->second;
  };
  const std::string orderCode = field("out_trade_no");
  const std::string tradeNo = field("trade_no");
  if (field("trade_status") != "TRADE_SUCCESS" || orderCode.empty() || tradeNo.empty()) return false;
  bool paid = false;
  store_.write([&](ServingStore::Work& work) {
    const auto rows = work.rows("SELECT state, pay_type, amount, trade_no FROM pay_orders WHERE order_code = ?",
                                {orderCode});
    if (rows.empty() || FieldReader::integerText(rows[0][1]) != "alipay") return false;
    const std::string state = FieldReader::integerText(rows[0][0]);
    // The same trade reported again pays nothing more, and is taken.
    if (state == "paid") {
      // `paid` carries the answer out of the write, while the false returned next says that
      // nothing was changed.
      paid = FieldReader::integerText(rows[0][3]) == tradeNo;
      return false;
    }
    // Compared as text with the amount fixed at placing, so a price changed in the goods table
    // since then does not matter.
    if (state != "placed" || payYuanText(FieldReader::number(rows[0][2])) != field("total_fee")) return false;
    paid = work.run("UPDATE pay_orders SET state = 'paid', trade_no = ? WHERE order_code = ? AND state = 'placed'",
                    {tradeNo, orderCode}) == 1;
    return paid;
  });
  if (!paid) base::log::warn("payment server: an Alipay notice for no placed order of its amount was refused");
  return paid;
}

// Finds the order by its prepay id instead of its order code, and otherwise treats repeats as
// alipayNotice does: the same transaction is taken again, another one for a paid order is refused.
bool PayRequests::weChatNotice(const std::string& body) {
  const auto form = PaySignatures::formFields(body);
  if (!form || !PaySignatures::noticeSignatureMatches(*form, servicesKey_)) {
    base::log::warn("payment server: a WeChat Pay notice the service did not sign was refused");
    return false;
  }
  auto field = [&form](const char* name) {
    const auto found = form->find(name);
    return found == form->end() ? std::string() : found->second;
  };
  const std::string prepayId = field("prepayid");
  const std::string transaction = field("transaction_id");
  if (field("result_code") != "SUCCESS" || prepayId.empty() || transaction.empty()) return false;
  bool paid = false;
  store_.write([&](ServingStore::Work& work) {
    const auto rows = work.rows("SELECT order_code, state, trade_no FROM pay_orders WHERE prepay_id = ? AND "
                                "pay_type = 'wechat'",
                                {prepayId});
    // The column has no unique constraint, so a prepay id shared by two orders pays neither.
    if (rows.size() != 1) return false;
    const std::string state = FieldReader::integerText(rows[0][1]);
    if (state == "paid") {
      paid = FieldReader::integerText(rows[0][2]) == transaction;
      return false;
    }
    if (state != "placed") return false;
    // Updates by the order code just read, the table's primary key, so at most one row changes.
    paid = work.run("UPDATE pay_orders SET state = 'paid', trade_no = ? WHERE order_code = ? AND state = 'placed'",
                    {transaction, FieldReader::integerText(rows[0][0])}) == 1;
    return paid;
  });
  if (!paid) base::log::warn("payment server: a WeChat Pay notice for no placed order was refused");
  return paid;
}

}  // namespace serving
