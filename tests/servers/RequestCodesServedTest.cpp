// Every request code the program can send is served by the stand-ins, or named in the README among
// the codes they do not answer. The codes are read from the program's sources: the constants of
// net/RequestCode.h, constants and variables named for a code, the codes functions named for a
// request return, and the codes written as arguments of the request calls and of every function
// that takes a code.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BuildConfig.h"
#include "servers/StandInFixture.h"

namespace request_codes_served_test {

namespace {

namespace fs = std::filesystem;

fs::path projectRoot() { return fs::path(ZORVI_SOURCE_RESOURCES_DIR).parent_path(); }

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The source without its comments; string and character literals stay as they are, so that
// positions of code keep their meaning.
std::string withoutComments(const std::string& source) {
  std::string out;
  out.reserve(source.size());
  const size_t n = source.size();
  for (size_t i = 0; i < n;) {
    const char c = source[i];
    if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < n && source[j] != c) j += source[j] == '\\' ? 2 : 1;
      out.append(source, i, std::min(j + 1, n) - i);
      i = j + 1;
    } else if (source.compare(i, 2, "//") == 0) {
      i = std::min(source.find('\n', i), n);
    } else if (source.compare(i, 2, "/*") == 0) {
      const size_t end = source.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier that ends right before `end` (after blanks), or "".
std::string identifierBefore(const std::string& text, size_t end) {
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  size_t start = end;
  while (start > 0 && isIdentifierChar(text[start - 1])) --start;
  return text.substr(start, end - start);
}

bool namesACode(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.find("code") != std::string::npos || name.find("method") != std::string::npos ||
         name.find("request") != std::string::npos;
}

struct Literal {
  size_t at = 0;
  std::string code;
};

// The string literals of three or four digits.
std::vector<Literal> codeLiterals(const std::string& text) {
  std::vector<Literal> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      i = text.find('\'', i + (text[i + 1] == '\\' ? 3 : 2));
      if (i == std::string::npos) break;
      continue;
    }
    if (text[i] != '"') continue;
    size_t j = i + 1;
    while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
    const std::string body = text.substr(i + 1, j - i - 1);
    if ((body.size() == 3 || body.size() == 4) &&
        std::all_of(body.begin(), body.end(), [](unsigned char c) { return std::isdigit(c); }))
      found.push_back({i, body});
    i = j;
  }
  return found;
}

class SourceScan {
 public:
  SourceScan() {
    for (const char* folder : {"src"}) {
      for (const auto& entry : fs::recursive_directory_iterator(projectRoot() / folder)) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        files_.emplace(fs::relative(entry.path(), projectRoot()).generic_string(),
                       withoutComments(readText(entry.path())));
      }
    }
    findCodeFunctions();
    for (const auto& [name, text] : files_) scan(name, text);
  }

  const std::map<std::string, std::set<std::string>>& codes() const { return codes_; }
  size_t fileCount() const { return files_.size(); }

 private:
  // Functions with a text parameter named for a code: their calls carry codes.
  void findCodeFunctions() {
    codeFunctions_ = {"requestResult", "requestWithURLStr"};
    static const std::regex codeParameter(
        R"((std::string|char\s*\*|std::string_view)[\s&*]*\w*([Cc]ode|[Mm]ethod)\w*\s*[,)=])");
    for (const auto& [name, text] : files_) {
      for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
        const size_t close = text.find_first_of("()", open + 1);
        if (close == std::string::npos || text[close] != ')' || close - open > 400) continue;
        const std::string parameters = text.substr(open + 1, close - open);
        if (parameters.find("ode") == std::string::npos && parameters.find("ethod") == std::string::npos) continue;
        if (!std::regex_search(parameters, codeParameter)) continue;
        const std::string function = identifierBefore(text, open);
        if (!function.empty() && function != "if" && function != "for" && function != "while")
          codeFunctions_.insert(function);
      }
    }
  }

  void scan(const std::string& name, const std::string& text) {
    const bool table = name == "src/net/RequestCode.h";
    for (const Literal& literal : codeLiterals(text)) {
      if (table || assignedToACode(text, literal.at) || returnedByARequestFunction(text, literal.at) ||
          argumentOfACodeFunction(text, literal.at))
        codes_[literal.code].insert(name);
    }
  }

  // `kSomethingCode = "NNN"`, `code{"NNN"}`, `request["method"] = "NNN"`.
  static bool assignedToACode(const std::string& text, size_t at) {
    size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(text[before - 1]))) --before;
    if (before == 0 || (text[before - 1] != '=' && text[before - 1] != '{')) return false;
    if (text[before - 1] == '=' && before >= 2 && std::string_view("=!<>").find(text[before - 2]) != std::string_view::npos)
      return false;
    size_t end = before - 1;
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    static constexpr std::string_view kMethodKey = "[\"method\"]";
    if (end >= kMethodKey.size() && std::string_view(text).substr(end - kMethodKey.size(), kMethodKey.size()) == kMethodKey)
      return true;
    return namesACode(identifierBefore(text, end));
  }

  // `std::string requestNum() const { return pig ? "411" : "328"; }`
  static bool returnedByARequestFunction(const std::string& text, size_t at) {
    const size_t statement = text.find_last_of(";{}", at);
    if (statement == std::string::npos || text[statement] != '{') return false;
    if (text.substr(statement + 1, at - statement - 1).find("return") == std::string::npos) return false;
    const size_t header = text.find_last_of(";{}", statement - 1);
    const std::string signature = text.substr(header + 1, statement - header - 1);
    const size_t open = signature.find('(');
    return open != std::string::npos && namesACode(identifierBefore(signature, open));
  }

  // A top-level argument of a call of a function that takes a code.
  bool argumentOfACodeFunction(const std::string& text, size_t at) const {
    int depth = 0;
    for (size_t i = at; i > 0;) {
      const char c = text[--i];
      if (c == '"' || c == '\'') {
        // An earlier literal: on to its opening quote.
        while (i > 0) {
          --i;
          if (text[i] == c && (i == 0 || text[i - 1] != '\\')) break;
        }
        continue;
      }
      if (c == ')' || c == ']' || c == '}') ++depth;
      if (c == '(' || c == '[' || c == '{') {
        if (depth > 0) {
          --depth;
          continue;
        }
        return c == '(' && codeFunctions_.count(identifierBefore(text, i)) != 0;
      }
      if (c == ';' && depth == 0) return false;
    }
    return false;
  }

  std::map<std::string, std::string> files_;
  std::set<std::string> codeFunctions_;
  std::map<std::string, std::set<std::string>> codes_;
};

// The codes the README names among what the stand-ins do not answer.
std::set<std::string> codesTheReadmeLeavesOut() {
  const std::string readme = readText(projectRoot() / "README.md");
  std::set<std::string> codes;
  const std::string marker = "do not answer the request codes";
  const size_t at = readme.find(marker);
  if (at == std::string::npos) return codes;
  const size_t end = readme.find('.', at + marker.size());
  const std::string sentence = readme.substr(at, end - at);
  static const std::regex number(R"(\b(\d{3,4})\b)");
  for (std::sregex_iterator it(sentence.begin(), sentence.end(), number), last; it != last; ++it)
    codes.insert((*it)[1]);
  return codes;
}

class RequestCodesServedTest : public test::StandInTest {};

}  // namespace

TEST_F(RequestCodesServedTest, EveryCodeTheProgramSendsIsServedOrNamedInTheReadme) {
  const SourceScan scan;
  ASSERT_GT(scan.fileCount(), 500u);
  const auto& codes = scan.codes();
  // The scan finds codes in each of its forms: a constant of the table, a screen's argument, a
  // constant named for its code, a code a function named for a request returns.
  for (const char* known : {"389", "608", "267", "411", "116", "784"}) EXPECT_EQ(codes.count(known), 1u) << known;
  // Numbers that are no codes stay out: a failure text compared, a picture's name, a port.
  for (const char* other : {"101", "443", "1001", "1234"}) EXPECT_EQ(codes.count(other), 0u) << other;

  const std::set<std::string> leftOut = codesTheReadmeLeavesOut();
  auto& table = servers_->app().table();
  for (const auto& [code, files] : codes) {
    if (leftOut.count(code) != 0) continue;
    std::string where;
    for (const auto& file : files) where += " " + file;
    EXPECT_TRUE(table.serves(code)) << "\"" << code << "\" is sent by" << where << " and nothing answers it";
  }
  // What the README names is true of the stand-ins.
  for (const auto& code : leftOut) EXPECT_FALSE(table.serves(code)) << code << " is served after all";
}

}  // namespace request_codes_served_test
