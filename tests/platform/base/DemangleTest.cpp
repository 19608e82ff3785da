#include "base/Demangle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace demangle_test {

namespace outer {
struct Screen {
  virtual ~Screen() = default;
};
struct ChatScreen : Screen {};
template <class T>
struct Box {};
struct Holder {
  struct Inner {};
};
}  // namespace outer

namespace {
struct Hidden {};
}  // namespace

TEST(DemangleTest, FullAndOwnNamesOfTypes) {
  const std::unique_ptr<outer::Screen> screen = std::make_unique<outer::ChatScreen>();
  struct Case {
    const std::type_info* type;
    std::string full;
    std::string own;
  };
  const std::vector<Case> cases = {
      {&typeid(outer::Screen), "outer::Screen", "Screen"},
      {&typeid(*screen), "outer::ChatScreen", "ChatScreen"},
      {&typeid(outer::Box<outer::Holder::Inner>), "outer::Box<outer::Holder::Inner>",
       "Box<outer::Holder::Inner>"},
      {&typeid(outer::Holder::Inner), "outer::Holder::Inner", "Inner"},
      {&typeid(Hidden), "(anonymous namespace)::Hidden", "Hidden"},
      {&typeid(outer::Box<Hidden>), "outer::Box<(anonymous namespace)::Hidden>",
       "Box<(anonymous namespace)::Hidden>"},
      {&typeid(int), "int", "int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    EXPECT_EQ(base::typeName(*c.type), c.full);
    EXPECT_EQ(base::demangle(c.type->name()), c.full);
    EXPECT_EQ(base::className(*c.type), c.own);
  }
}

TEST(DemangleTest, TextThatIsNoMangledNameComesBackAsItIs) {
  for (const char* text : {"", "not a type", "_Z"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base::demangle(text), text);
  }
  EXPECT_EQ(base::demangle(nullptr), "");
}

}  // namespace demangle_test
