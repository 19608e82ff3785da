// The address book: the desktop's contacts file, the request for access answered on the book's
// own queue and remembered (the desktop's file looked for anew), and nobody read without access.

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "device/AddressBook.h"

namespace address_book_test {

namespace {

using device::AddressBook;
using device::AddressBookAuthorizationStatus;
using device::AddressBookPerson;

// The address book's state is static and its file lies in the shared home, so each test has to
// leave both as it found them.
class AddressBookTest : public ::testing::Test {
 protected:
  void TearDown() override {
    AddressBook::resetForTesting();
    // Removing a file that is not there is no error, so tests that wrote none pass through here
    // too.
    std::filesystem::remove(file());
  }
  static std::filesystem::path file() { return base::Folders::home() / AddressBook::kContactsFile; }

  // The answer of a request and the thread it came on.
  struct Answer {
    bool granted = false;
    std::thread::id thread;
  };
  // Turns the asynchronous request into a blocking call. Waiting for the answer also keeps the
  // locals alive that the callback refers to.
  static Answer request(AddressBook& book) {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Answer> answer;
    book.requestAccess([&](bool granted) {
      std::lock_guard lock(mutex);
      answer = Answer{granted, std::this_thread::get_id()};
      // Notified under the lock, so the waiting thread cannot return and destroy the condition
      // variable while it is still in use here.
      answered.notify_one();
    });
    std::unique_lock lock(mutex);
    // The predicate covers an answer that arrives before the wait begins, as well as spurious
    // wakeups.
    answered.wait(lock, [&] { return answer.has_value(); });
    return *answer;
  }
};

TEST_F(AddressBookTest, TheContactsFileIsTheDesktopsBook) {
  // The stream does not create folders, so home has to exist first.
  base::Folders::ensure(base::Folders::home());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // status is asked for.
  std::ofstream(file()) << R"([{"firstName": "三", "lastName": "张", "phones": ["138-0000-0001", "+86 139"]},
                              {"firstName": "", "lastName": "", "phones": ["123"]}, {"lastName": "李"}, 7])";
  EXPECT_EQ(AddressBook::authorizationStatus(), AddressBookAuthorizationStatus::Authorized);
  auto book = AddressBook::create();
  ASSERT_TRUE(book);
  const Answer answer = request(*book);
  EXPECT_TRUE(answer.granted);
  EXPECT_NE(answer.thread, std::this_thread::get_id()) << "the answer comes on the book's queue";
  const auto people = book->copyArrayOfAllPeople();
  // Every entry of the array counts, even the nameless one and the bare number 7.
  ASSERT_EQ(people.size(), 4u);
  EXPECT_EQ(people[0], (AddressBookPerson{"三", "张", {"138-0000-0001", "+86 139"}}));
  // Keys missing from an entry come out as empty values.
  EXPECT_EQ(people[2], (AddressBookPerson{"", "李", {}}));
}

TEST_F(AddressBookTest, WithoutAFileOrWithARefusalNobodyIsRead) {
  EXPECT_EQ(AddressBook::authorizationStatus(), AddressBookAuthorizationStatus::NotDetermined);
  auto book = AddressBook::create();
  ASSERT_TRUE(book);
  EXPECT_FALSE(request(*book).granted);
  EXPECT_TRUE(book->copyArrayOfAllPeople().empty());
  EXPECT_EQ(AddressBook::contactsFilePath(), file().string());
  // A file written afterwards is the yes of the next request.
  base::Folders::ensure(base::Folders::home());
  std::ofstream(file()) << R"([{"firstName": "三", "lastName": "张", "phones": ["1"]}])";
  EXPECT_EQ(AddressBook::authorizationStatus(), AddressBookAuthorizationStatus::Authorized);
  // The same book object, refused before, is granted now: the request looks for the file again.
  EXPECT_TRUE(request(*book).granted);
  EXPECT_EQ(book->copyArrayOfAllPeople().size(), 1u);
  // Removed so that the rest depends only on the people and answers set for testing.
  std::filesystem::remove(file());

  // People set but the user says no at the prompt: still nobody.
  AddressBook::resetForTesting();
  AddressBook::setPeopleForTesting(std::vector<AddressBookPerson>{{"a", "b", {"1"}}});
  AddressBook::setStatusForTesting(AddressBookAuthorizationStatus::NotDetermined);
  AddressBook::setAnswerForTesting(false);
  // Asked before the request, while people are set but nobody has answered.
  EXPECT_TRUE(book->copyArrayOfAllPeople().empty()) << "not determined reads nobody";
  EXPECT_FALSE(request(*book).granted);
  EXPECT_TRUE(book->copyArrayOfAllPeople().empty());

  AddressBook::setStatusForTesting(AddressBookAuthorizationStatus::Restricted);
  EXPECT_EQ(AddressBook::create(), nullptr) << "a restricted device opens no book";
}

TEST_F(AddressBookTest, AYesAtThePromptOpensTheBook) {
  AddressBook::setPeopleForTesting(std::vector<AddressBookPerson>{{"a", "b", {"1"}}});
  AddressBook::setStatusForTesting(AddressBookAuthorizationStatus::NotDetermined);
  AddressBook::setAnswerForTesting(true);
  auto book = AddressBook::create();
  EXPECT_TRUE(request(*book).granted);
  // No file exists here, so the status can only have changed through the answer at the prompt.
  EXPECT_EQ(AddressBook::authorizationStatus(), AddressBookAuthorizationStatus::Authorized);
  EXPECT_EQ(book->copyArrayOfAllPeople().size(), 1u);
}

}  // namespace

}  // namespace address_book_test
