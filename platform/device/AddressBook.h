#pragma once
// The device's address book: the authorisation to read it, the request for access (whose answer
// comes on a queue of its own, not the caller's) and every person with first name, last name and
// phone numbers. The desktop has no address book of its own: it reads the contacts file
// "contacts.json" of the home folder ([{"firstName", "lastName", "phones": [...]}, ...]); with
// the file present reading is authorised, without it access is refused, until the file is
// there. Tests set the people, the status and the answer to the request instead.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace device {

// The platform's numbering (0: the user was never asked).
enum class AddressBookAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

struct AddressBookPerson {
  std::string firstName;
  std::string lastName;
  std::vector<std::string> phoneNumbers;
  bool operator==(const AddressBookPerson&) const = default;
};

class AddressBook {
 public:
  static constexpr const char* kContactsFile = "contacts.json";

  static AddressBookAuthorizationStatus authorizationStatus();
  // Where the desktop's contacts file lies: "contacts.json" in the home folder.
  static std::string contactsFilePath();
  // An opened address book; nullptr when the device has none (restricted).
  static std::shared_ptr<AddressBook> create();

  // Asks for access; `completion(granted)` runs once on the address book's own queue. An answer
  // of the user is kept: later requests and the status follow it. On the desktop the contacts
  // file is the answer, looked for anew each time.
  void requestAccess(std::function<void(bool granted)> completion);
  // Every person in the book's order; nobody unless access is authorised.
  std::vector<AddressBookPerson> copyArrayOfAllPeople() const;

  // ---- Set by tests (and reset between them) ----
  static void setPeopleForTesting(std::optional<std::vector<AddressBookPerson>> people);
  static void setStatusForTesting(AddressBookAuthorizationStatus status);
  // How the prompt is answered while the status is not determined.
  static void setAnswerForTesting(bool grant);
  static void resetForTesting();
};

}  // namespace device
