// Every picture the program asks for by name exists among the resources. The names come from the
// program's own source: each call of ui::Image::named whose argument is a text, a choice between
// texts, or a constant (or a list of constants) of the same file or its header.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "ui/Image.h"

namespace picture_names_test {

namespace {

namespace fs = std::filesystem;

// The end of the string or character literal that starts at `at` (the index after its quote).
size_t literalEnd(const std::string& code, size_t at) {
  const char quote = code[at];
  size_t i = at + 1;
  while (i < code.size() && code[i] != quote) i += code[i] == '\\' ? 2 : 1;
  return std::min(i + 1, code.size());
}

// The text from `open` (just after an opening bracket) up to its matching closing bracket.
std::string bracketed(const std::string& code, size_t open) {
  int depth = 1;
  size_t i = open;
  while (i < code.size()) {
    const char c = code[i];
    if (c == '"' || c == '\'') {
      i = literalEnd(code, i);
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) break;
    }
    ++i;
  }
  return code.substr(open, i - open);
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The alternatives of an expression: the branches of a top-level `?:`, each split again.
std::vector<std::string> alternatives(const std::string& expression) {
  int depth = 0;
  std::optional<size_t> question;
  for (size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
    if (c == '"' || c == '\'') {
      i = literalEnd(expression, i) - 1;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (depth == 0 && c == '?' && !question) {
      question = i;
    } else if (depth == 0 && c == ':' && question && expression[i + 1] != ':' && expression[i - 1] != ':') {
      auto chosen = alternatives(expression.substr(*question + 1, i - *question - 1));
      for (auto& other : alternatives(expression.substr(i + 1))) chosen.push_back(std::move(other));
      return chosen;
    }
  }
  return {trimmed(expression)};
}

// The contents of a lone string literal, if the text is one.
std::optional<std::string> literal(const std::string& text) {
  if (text.size() < 2 || text.front() != '"' || literalEnd(text, 0) != text.size()) return std::nullopt;
  return text.substr(1, text.size() - 2);
}

// The string literals of a flat initializer list ("{"a", "b"}"); nothing when it nests.
std::vector<std::string> flatList(const std::string& items) {
  std::vector<std::string> found;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == '{') return {};
    if (items[i] == '"') {
      const size_t end = literalEnd(items, i);
      found.push_back(items.substr(i + 1, end - i - 2));
      i = end - 1;
    }
  }
  return found;
}

// The texts a constant of the code stands for: "kName = "x"" or "kName[] = {"x", "y"}".
std::vector<std::string> constantTexts(const std::string& code, const std::string& name) {
  const std::regex definition("\\b" + name + "\\b\\s*(\\[[^\\]]*\\])?\\s*=(?!=)\\s*");
  std::smatch match;
  if (!std::regex_search(code, match, definition)) return {};
  const size_t value = static_cast<size_t>(match.position(0) + match.length(0));
  if (code[value] == '"') return {code.substr(value + 1, literalEnd(code, value) - value - 2)};
  if (code[value] == '{') return flatList(bracketed(code, value + 1));
  return {};
}

// The picture names a piece of code asks for; `context` is where its constants are defined.
std::vector<std::string> pictureNames(const std::string& code, const std::string& context) {
  static const std::regex constant("(k[A-Z]\\w*)(\\s*\\[.*\\])?");
  std::vector<std::string> names;
  const std::string call = "Image::named(";
  for (size_t at = code.find(call); at != std::string::npos; at = code.find(call, at + 1)) {
    for (const std::string& choice : alternatives(bracketed(code, at + call.size()))) {
      std::smatch match;
      if (auto text = literal(choice)) {
        names.push_back(*text);
      } else if (std::regex_match(choice, match, constant)) {
        for (auto& text : constantTexts(context, match[1].str())) names.push_back(std::move(text));
      }
    }
  }
  return names;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PictureNamesTest, TheNamesAreReadFromTextsChoicesAndConstants) {
  const std::string header = "constexpr const char* kEmpty = \"nothing_here\";\n"
                             "const char* const kMedals[] = {\"gold\", \"silver\"};\n"
                             "const Row kRows[] = {{\"a\", 1}};\n";
  struct Case {
    const char* code;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"v->setImage(ui::Image::named(\"plain\"));", {"plain"}},
      {"ui::Image::named(own ? \"me_click\" : \"other_click1\")", {"me_click", "other_click1"}},
      {"ui::Image::named(a ? \"x\" : b ? \"y\" : \"z.png\")", {"x", "y", "z.png"}},
      {"ui::Image::named(kEmpty)", {"nothing_here"}},
      {"ui::Image::named(kMedals[place - 1])", {"gold", "silver"}},
      // Built names, fields of tables and values read at run time are not derived.
      {"ui::Image::named(\"rarenum_\" + rarenum)", {}},
      {"ui::Image::named(kRows[i].image)", {}},
      {"ui::Image::named(GameCommon::fieldText(entry, \"icon\"))", {}},
      {"ui::Image::named(name)", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictureNames(c.code, header + c.code), c.names) << c.code;
  }
}

TEST(PictureNamesTest, EveryPictureTheProgramNamesIsAmongTheResources) {
  const fs::path sources = fs::path(ZORVI_SOURCE_RESOURCES_DIR).parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(sources)) << sources;
  std::map<std::string, std::string> where;  // name to the first file that asks for it
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
    const std::string code = fileText(path);
    fs::path header = path;
    header.replace_extension(".h");
    const std::string context = path.extension() == ".cpp" && fs::exists(header) ? fileText(header) + code : code;
    for (const std::string& name : pictureNames(code, context)) {
      where.emplace(name, fs::relative(path, sources).string());
    }
  }
  // The scan reads the whole program: far more names than any one screen uses.
  EXPECT_GT(where.size(), 300u);
  std::string missing;
  for (const auto& [name, file] : where) {
    if (ui::Image::named(name)->isEmpty()) missing += "\n  \"" + name + "\" (" + file + ")";
  }
  EXPECT_TRUE(missing.empty()) << "pictures named in src/ but missing from resources/:" << missing;
}

}  // namespace

}  // namespace picture_names_test
