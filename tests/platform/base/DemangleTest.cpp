/*
 * Checks how C++ type information is turned into readable names: the fully qualified name, the
 * type's own name without its enclosing scopes, and text handed back unchanged when it is no
 * mangled name. The types declared first supply inheritance, templates, nesting and an anonymous
 * namespace.
 */
#include "base/Demangle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace demangle_test {

namespace outer {
struct Screen {
  // A virtual function makes the type polymorphic; without one, typeid(*screen) would name Screen
  // and not ChatScreen.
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
  // The file's own namespace comes first in every full name of its types.
  const std::string ns = "demangle_test::";
  const std::vector<Case> cases = {
      {&typeid(outer::Screen), ns + "outer::Screen", "Screen"},
      {&typeid(*screen), ns + "outer::ChatScreen", "ChatScreen"},
      {&typeid(outer::Box<outer::Holder::Inner>), ns + "outer::Box<" + ns + "outer::Holder::Inner>",
       "Box<" + ns + "outer::Holder::Inner>"},
      {&typeid(outer::Holder::Inner), ns + "outer::Holder::Inner", "Inner"},
      {&typeid(Hidden), ns + "(anonymous namespace)::Hidden", "Hidden"},
      {&typeid(outer::Box<Hidden>), ns + "outer::Box<" + ns + "(anonymous namespace)::Hidden>",
       "Box<" + ns + "(anonymous namespace)::Hidden>"},
      {&typeid(int), "int", "int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    EXPECT_EQ(base::typeName(*c.type), c.full);
    EXPECT_EQ(base::demangle(c.type->name()), c.full);
    // Only the outer scopes go, template arguments keep theirs. Cutting at the last :: would leave
    // "Inner>" for the Box of Inner.
    EXPECT_EQ(base::className(*c.type), c.own);
  }
}

TEST(DemangleTest, TextThatIsNoMangledNameComesBackAsItIs) {
  for (const char* text : {"", "not a type", "_Z"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base::demangle(text), text);
  }
  // A null pointer counts as empty text.
  EXPECT_EQ(base::demangle(nullptr), "");
}

}  // namespace demangle_test
