/*
 * Checks how a request is turned into an article's id and how the answering page is built. The id
 * comes from the method and path alone; titles and texts are escaped before they go into the
 * document, and an unknown id can be answered with 404.
 */
#include "serving/ArticlePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "serving/LoopbackHttpServer.h"

namespace article_page_test {

using serving::ArticlePage;
using serving::HttpRequestRecord;

// An empty id and no id differ: "/pages/" is a request for these pages without an id, while
// nullopt means the request belongs to someone else. The query is cut off first, so "/pages/?a1"
// gives "" and not "a1".
TEST(ArticlePageTest, TakesTheIdOnlyFromAGetUnderThePagesPath) {
  struct Case {
    const char* method;
    const char* path;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {"GET", "/pages/a1", "a1"},
      {"GET", "/pages/a1?token=t&from=ios", "a1"},
      {"GET", "/pages/", ""},
      {"GET", "/pages/?a1", ""},
      {"POST", "/pages/a1", std::nullopt},
      {"GET", "/other/pages/a1", std::nullopt},
      {"GET", "/pages", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    EXPECT_EQ(ArticlePage::idOf(HttpRequestRecord{c.method, c.path, {}, "", ""}, "/pages/"), c.id);
  }
}

TEST(ArticlePageTest, EscapesMarkupAndWrapsADocument) {
  EXPECT_EQ(ArticlePage::escaped("<b title=\"x\">A & B</b>'"), "&lt;b title=&quot;x&quot;&gt;A &amp; B&lt;/b&gt;&#39;");
  const auto page = ArticlePage::document("<title>T</title>", "<p>x</p>");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.contentType, "text/html;charset=UTF-8");
  EXPECT_EQ(page.body,
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>T</title></head><body><p>x</p></body></html>");
  EXPECT_EQ(ArticlePage::notFound().status, 404);
}

}  // namespace article_page_test
