/*
 * Decides whether the contacts may be read and hands out the people, from values set in memory or
 * else from the contacts file. One shared state holds the people, the status and the prompt's
 * answer; authorizationStatus() weighs them and the other calls follow it. A request can fix the
 * status for later calls, while the file is read anew each time.
 */
#include "device/AddressBook.h"

#include <filesystem>
#include <mutex>

#include "base/Folders.h"
#include "base/Json.h"
#include "base/Queue.h"

namespace device {

namespace {

// An empty optional means "not set", which differs from an empty list of people. The mutex guards
// all three and is not recursive: authorizationStatus() locks it, so it must be called before
// taking the lock.
struct AddressBookState {
  std::mutex mutex;
  std::optional<std::vector<AddressBookPerson>> people;
  std::optional<AddressBookAuthorizationStatus> status;
  std::optional<bool> answer;
};

AddressBookState& addressBookState() {
  static AddressBookState state;
  return state;
}

std::filesystem::path contactsFile() { return base::Folders::home() / AddressBook::kContactsFile; }

std::string addressBookText(const base::Json& object, const char* key) {
  // Looking up a missing key in a const object is undefined, hence the contains() test before it.
  if (!object.is_object() || !object.contains(key) || !object[key].is_string()) return {};
  return object[key].get<std::string>();
}

// The people of the contacts file; nothing when there is no readable file.
std::optional<std::vector<AddressBookPerson>> peopleOfFile() {
  const auto bytes = base::readFile(contactsFile());
  if (!bytes) return std::nullopt;
  const auto parsed = base::parseJson(*bytes, false);
  std::vector<AddressBookPerson> people;
  // A file that does not parse or is no array counts as a book with nobody in it.
  if (!parsed || !parsed->is_array()) return people;
  for (const auto& entry : *parsed) {
    AddressBookPerson person{addressBookText(entry, "firstName"), addressBookText(entry, "lastName"), {}};
    if (entry.is_object() && entry.contains("phones") && entry["phones"].is_array()) {
      for (const auto& phone : entry["phones"])
        if (phone.is_string()) person.phoneNumbers.push_back(phone.get<std::string>());
    }
    people.push_back(std::move(person));
  }
  return people;
}

base::Queue& addressBookQueue() {
  static const std::shared_ptr<base::Queue> queue = base::Queue::createSerial("device.addressbook");
  return *queue;
}

}  // namespace

std::string AddressBook::contactsFilePath() { return contactsFile().string(); }

AddressBookAuthorizationStatus AddressBook::authorizationStatus() {
  auto& state = addressBookState();
  {
    std::lock_guard lock(state.mutex);
    // A fixed status wins over people set in memory, and those win over the file.
    if (state.status) return *state.status;
    if (state.people) return AddressBookAuthorizationStatus::Authorized;
  }
  return std::filesystem::exists(contactsFile()) ? AddressBookAuthorizationStatus::Authorized
                                                 : AddressBookAuthorizationStatus::NotDetermined;
}

std::shared_ptr<AddressBook> AddressBook::create() {
  // Denied and undetermined still give a book; it shows nobody until access is authorised.
  if (authorizationStatus() == AddressBookAuthorizationStatus::Restricted) return nullptr;
  return std::make_shared<AddressBook>();
}

void AddressBook::requestAccess(std::function<void(bool granted)> completion) {
  const AddressBookAuthorizationStatus status = authorizationStatus();
  bool granted = status == AddressBookAuthorizationStatus::Authorized;
  if (status == AddressBookAuthorizationStatus::NotDetermined) {
    auto& state = addressBookState();
    std::lock_guard lock(state.mutex);
    // The desktop's prompt: a contacts file is the user's yes; without one nothing is kept, so
    // that a file written later opens the book.
    granted = state.answer.value_or(state.people.has_value());
    // With neither an answer nor people the status stays open. An answer of false is kept as
    // Denied and then holds even against a contacts file written later.
    if (state.answer || state.people)
      state.status = granted ? AddressBookAuthorizationStatus::Authorized : AddressBookAuthorizationStatus::Denied;
  }
  // The lock is already released, so the completion may call the address book again without a
  // deadlock. It runs after a refusal too.
  addressBookQueue().async([completion = std::move(completion), granted] {
    if (completion) completion(granted);
  });
}

std::vector<AddressBookPerson> AddressBook::copyArrayOfAllPeople() const {
  if (authorizationStatus() != AddressBookAuthorizationStatus::Authorized) return {};
  auto& state = addressBookState();
  {
    std::lock_guard lock(state.mutex);
    if (state.people) return *state.people;
  }
  return peopleOfFile().value_or(std::vector<AddressBookPerson>{});
}

// nullopt takes the people away, so that the file counts again; an empty list still means
// authorised unless a status is set.
void AddressBook::setPeopleForTesting(std::optional<std::vector<AddressBookPerson>> people) {
  auto& state = addressBookState();
  std::lock_guard lock(state.mutex);
  state.people = std::move(people);
}

void AddressBook::setStatusForTesting(AddressBookAuthorizationStatus status) {
  auto& state = addressBookState();
  std::lock_guard lock(state.mutex);
  state.status = status;
}

void AddressBook::setAnswerForTesting(bool grant) {
  auto& state = addressBookState();
  std::lock_guard lock(state.mutex);
  state.answer = grant;
}

// The status must go too, since requestAccess() may have stored one.
void AddressBook::resetForTesting() {
  auto& state = addressBookState();
  std::lock_guard lock(state.mutex);
  state.people.reset();
  state.status.reset();
  state.answer.reset();
}

}  // namespace device
