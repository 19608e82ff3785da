// The tasks through which the user earns experience, the user's level, and the activity figures
// of groups as the server's list gives them.

#include <algorithm>
#include <string>

#include "base/UserDefaults.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Stores level tasks by task id and group activity figures by group id, copying the fields in and
// out through the two tables; saving again under a known id updates that record. The user's level
// is not stored here: getUserLevelInfo reads it from the user's database record and adds the
// sorted task list.
constexpr const char* kTask = "DSUserLevel";
constexpr const char* kActive = "GroupActive";

const store::Fields kTaskFields = {
    {"taskId", "taskId"},       {"taskName", "taskName"},     {"type", "type"},
    {"taskState", "taskState"}, {"taskDetail", "taskDetail"}, {"experience", "experience"},
    {"mainId", "mainId"}};

const store::Fields kActiveFields = {{"activeL", "activeL"},
                                     {"groupActivePeopleNum", "groupActivePeopleNum"},
                                     {"groupActivePoints", "groupActivePoints"},
                                     {"groupCurrentMemberNum", "groupCurrentMemberNum"},
                                     {"groupId", "groupId"},
                                     {"groupMaxMemberNum", "groupMaxMemberNum"}};

}  // namespace

// ---- Level tasks ----

void DataStoreManager::saveUserLevel(const base::Json& task, Completion successcompletion) {
  const base::Json values = store::readFields(task, kTaskFields);
  store::saveLater(
      [values](db::Context& context) {
        auto record = store::findOrCreate(
            context, kTask, store::same("taskId", values["taskId"].get<std::string>()));
        store::setFields(*record, values);
      },
      std::move(successcompletion));
}

// Changes the state of a task that is already stored; an unknown id changes nothing and creates no
// record. A later saveUserLevel for the same task writes the state it brings over this one.
void DataStoreManager::changeLevelInfoStateBy(const std::string& taskId, const std::string& state,
                                              Completion successcompletion) {
  store::saveLater(
      [taskId, state](db::Context& context) {
        if (auto task = context.findFirst(kTask, store::same("taskId", taskId)))
          task->set("taskState", state);
      },
      std::move(successcompletion));
}

base::Json DataStoreManager::getUserLevelInfo() {
  const std::string me = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  const base::Json user = getUserInfoFromDbByUserid(me);
  base::Json level = base::Json::object();
  for (const char* key : {"baseExperience", "experience", "level", "needExperience"}) {
    // For a user that is not an object, end() stands for "not found", so both cases end in the
    // same default. Only text is passed on: a level "5" stays "5", while a missing key or the
    // number 5 becomes an empty text.
    const auto found = user.is_object() ? user.find(key) : user.end();
    level[key] = found != user.end() && found->is_string() ? *found : base::Json("");
  }
  level["taskLis"] = getUserLevelInf();
  return level;
}

base::Json DataStoreManager::getUserLevelInf() {
  auto tasks = store::findAll(kTask);
  std::stable_sort(tasks.begin(), tasks.end(), [](const db::RecordPtr& a, const db::RecordPtr& b) {
    // mainId is text compared as a number, which puts "2" before "10"; tasks with the same mainId
    // keep their fetched order.
    return store::integer64(a->text("mainId")) < store::integer64(b->text("mainId"));
  });
  base::Json list = base::Json::array();
  for (const auto& task : tasks) list.push_back(getUserLevelInfo(task));
  return list;
}

base::Json DataStoreManager::getUserLevelInfo(const db::RecordPtr& task) {
  if (!task) return nullptr;
  return store::fieldsOf(*task, kTaskFields);
}

// ---- Group activity ----

void DataStoreManager::saveGroupActive(const base::Json& entry, Completion completion) {
  // Something that is not an object has no fields to read and would otherwise be stored as blank
  // figures under an empty group id.
  if (!entry.is_object()) return;
  const base::Json values = store::readFields(entry, kActiveFields);
  store::saveLater(
      [values](db::Context& context) {
        auto record = store::findOrCreate(
            context, kActive, store::same("groupId", values["groupId"].get<std::string>()));
        store::setFields(*record, values);
      },
      std::move(completion));
}

// A group without stored figures gives null, not an empty dictionary.
base::Json DataStoreManager::getGroupActiveDict(const std::string& groupId) {
  return getGroupActiveInfo(store::findFirst(kActive, store::same("groupId", groupId)));
}

base::Json DataStoreManager::getGroupActiveInfo(const db::RecordPtr& active) {
  if (!active) return nullptr;
  return store::fieldsOf(*active, kActiveFields);
}
