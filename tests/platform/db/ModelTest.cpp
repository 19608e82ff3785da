/*
 * Checks how a model takes in entity declarations: a repeated one merges into the first, refused
 * names are left out, and the version follows the schema's content. The tests declare entities
 * through addEntity, then read back entities, name lists or versions. Apart from the named models,
 * each test builds its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "db/Entity.h"
#include "db/Model.h"

namespace model_test {

namespace {

std::vector<std::string> attributeNames(const db::Entity& entity) {
  std::vector<std::string> names;
  for (const auto& attribute : entity.attributes) names.push_back(attribute.name);
  return names;
}

std::vector<std::string> indexNames(const db::Entity& entity) {
  std::vector<std::string> names;
  for (const auto& index : entity.indexes) names.push_back(index.name);
  return names;
}

TEST(Model, NamedModelsAreSharedByName) {
  db::Model& model = db::Model::named("LocalStore");
  EXPECT_EQ(&db::Model::named("LocalStore"), &model);
  EXPECT_NE(&db::Model::named("Other"), &model);
  EXPECT_EQ(model.name(), "LocalStore");
}

TEST(Model, DeclaringAnEntityAgainMergesWhatItAdds) {
  db::Model model("M");
  model.addEntity(
      {"DSThumbMsgs", {{"sender", db::Type::Text}, {"unRead", db::Type::Text}}, {"sender"}});
  auto before = model.entity("DSThumbMsgs");
  // Repeats sender, gives unRead another type and lists the new sendTime between them. The merge
  // still puts sendTime last, because what is already there keeps its place.
  model.addEntity(
      {"DSThumbMsgs",
       {{"sender", db::Type::Text}, {"sendTime", db::Type::Date}, {"unRead", db::Type::Integer}},
       {"sendTime", "sender"}});
  auto after = model.entity("DSThumbMsgs");
  ASSERT_TRUE(after);
  EXPECT_EQ(attributeNames(*after), (std::vector<std::string>{"sender", "unRead", "sendTime"}));
  EXPECT_EQ(after->attribute("unRead")->type, db::Type::Text);  // the first declaration wins
  EXPECT_EQ(indexNames(*after), (std::vector<std::string>{"sender", "sendTime"}));
  EXPECT_EQ(attributeNames(*before), (std::vector<std::string>{"sender", "unRead"}));  // a snapshot
  // Look-up needs the exact case, although declaring a second name that differs only in case is
  // refused.
  EXPECT_EQ(model.entity("dsthumbmsgs"), nullptr);
}

TEST(Model, NamesTheStoreNeedsOrCannotTellApartAreRefused) {
  // Refusals are logged while entities are being declared, so capture has to be on before the
  // first addEntity.
  base::log::setCapture(true);
  db::Model model("M");
  // Two of the six attributes survive. SQLite ignores case in column names, so Sender clashes with
  // sender, and ROWID is its own name for the row key. The index on missing has no attribute to
  // cover and goes too.
  model.addEntity({"Msg",
                   {{"sender", db::Type::Text},
                    {"Sender", db::Type::Text},
                    {"_pk", db::Type::Integer},
                    {"ROWID", db::Type::Integer},
                    {"", db::Type::Text},
                    {"body", db::Type::Text}},
                   {"body", "missing"}});
  // Here the whole entity is refused: msg differs from Msg only in case, and SQLite reserves names
  // starting with sqlite_. With _meta out as well, one entity remains.
  model.addEntity({"msg", {{"x", db::Type::Text}}, {}});
  model.addEntity({"sqlite_master2", {{"x", db::Type::Text}}, {}});
  model.addEntity({"_meta", {{"x", db::Type::Text}}, {}});
  const std::string logged = base::log::takeCaptured();
  base::log::setCapture(false);
  auto entity = model.entity("Msg");
  ASSERT_TRUE(entity);
  EXPECT_EQ(attributeNames(*entity), (std::vector<std::string>{"sender", "body"}));
  EXPECT_EQ(indexNames(*entity), (std::vector<std::string>{"body"}));
  EXPECT_EQ(model.entities().size(), 1u);
  EXPECT_NE(logged.find("Sender"), std::string::npos);
  EXPECT_NE(logged.find("missing"), std::string::npos);
}

TEST(Model, TheVersionFollowsTheSchemaNotTheOrderOfDeclaration) {
  const db::Entity a{"A", {{"x", db::Type::Text}, {"y", db::Type::Integer}}, {"x"}};
  const db::Entity b{"B", {{"z", db::Type::Date}}, {}};
  db::Model first("LocalStore");
  first.addEntity(a);
  first.addEntity(b);
  db::Model second("LocalStore");
  second.addEntity(b);
  second.addEntity({"A", {{"y", db::Type::Integer}, {"x", db::Type::Text}}, {"x"}});
  EXPECT_EQ(first.version(), second.version());

  const uint64_t before = first.version();
  // B exists already, so this merges w in beside z. As first has now changed, the cases below
  // compare with second, each differing from it in one detail.
  first.addEntity({"B", {{"w", db::Type::Text}}, {}});
  EXPECT_NE(first.version(), before);
  db::Model retyped("LocalStore");
  retyped.addEntity({"A", {{"x", db::Type::Text}, {"y", db::Type::Double}}, {"x"}});
  retyped.addEntity(b);
  EXPECT_NE(retyped.version(), second.version());
  db::Model unindexed("LocalStore");
  unindexed.addEntity({"A", a.attributes, {}});
  unindexed.addEntity(b);
  EXPECT_NE(unindexed.version(), second.version());
  // An index that leaves out the rows without its first attribute is another index.
  db::Model partial("LocalStore");
  partial.addEntity({"A", a.attributes, {{"x", {"x"}, false, true}}});
  partial.addEntity(b);
  EXPECT_NE(partial.version(), second.version());
}

}  // namespace

}  // namespace model_test
