#pragma once
// A test with user 42's database open, and small helpers to plant and read records directly.

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "db/Context.h"
#include "db/Record.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

// What a save completion reported, and on which thread.
struct SaveReport {
  bool called = false;
  bool saved = false;
  std::string error;
  std::thread::id thread;

  DataStoreManager::Completion recorder() {
    return [this](bool didSave, std::string text) {
      called = true;
      saved = didSave;
      error = std::move(text);
      thread = std::this_thread::get_id();
    };
  }
};

class LocalStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { DataStoreManager::setDefaultDataBase("42", "LocalStore"); }
  void TearDown() override {
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
  }

  // A new record of the entity with the given fields, saved before returning.
  static void put(const char* entity, const base::Json& fields) {
    ASSERT_TRUE(store::saveNow([&](db::Context& context) {
      auto record = context.create(entity);
      for (const auto& [key, value] : fields.items()) record->set(key, value);
    }));
  }
  static std::vector<db::RecordPtr> all(const char* entity,
                                        const db::Predicate& predicate = db::Predicate::all()) {
    return store::findAll(entity, predicate);
  }
  static db::RecordPtr rowOf(const std::string& sender) {
    return store::findFirst("DSThumbMsgs", store::same("sender", sender));
  }
};
