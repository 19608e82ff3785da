#pragma once
// A small store for the db tests: one message-like entity with an attribute of every type (and
// two case-blind ones), opened in the test's private home.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "db/Context.h"
#include "db/Entity.h"
#include "db/FetchRequest.h"
#include "db/Model.h"
#include "db/Record.h"
#include "db/Store.h"

namespace dbtest {

inline db::Entity messageEntity() {
  return db::Entity{"Msg",
                    {{"sender", db::Type::Text, true},
                     {"msgType", db::Type::Text, true},
                     {"body", db::Type::Text},
                     {"receiveTime", db::Type::Text},
                     {"serial", db::Type::Integer},
                     {"sendTime", db::Type::Date},
                     {"score", db::Type::Double},
                     {"read", db::Type::Boolean}},
                    {"sender", "serial"}};
}

inline std::filesystem::path storePath(const std::string& name = "42.sqlite") {
  return base::Folders::home() / "Library" / "Application Support" / "Zorvi" / name;
}

// Removes every store file the tests made, so that the next test starts without them.
inline void removeStoreFiles() {
  std::error_code ignored;
  std::filesystem::remove_all(storePath().parent_path(), ignored);
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.addEntity(messageEntity());
    std::string error;
    store_ = db::Store::open(storePath(), model_, &error);
    ASSERT_TRUE(store_) << error;
  }

  void TearDown() override {
    if (store_) store_->close();
    store_.reset();
    removeStoreFiles();
  }

  db::Context& context() { return store_->currentContext(); }

  // Bodies of the records, in the order given.
  static std::vector<std::string> bodies(const std::vector<db::RecordPtr>& records) {
    std::vector<std::string> result;
    for (const auto& record : records) result.push_back(record->text("body"));
    return result;
  }

  std::vector<std::string> sortedBodies(const db::Predicate& predicate) {
    auto result = bodies(context().findAll({"Msg", predicate}));
    std::sort(result.begin(), result.end());
    return result;
  }

  db::Model model_{"LocalStore"};
  std::shared_ptr<db::Store> store_;
};

}  // namespace dbtest
