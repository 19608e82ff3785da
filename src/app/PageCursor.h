#pragma once
// The paging of a list that asks the server for the rows after the last one it shows: the id of
// that row (empty while the list asks for its first page), the request parameter that carries it,
// and what an arriving page does to the rows (the first page stands alone, a later one goes after
// the rows shown). A pull-up with no rows shown has nothing to page after: the list ends its
// footer at once instead of asking.

#include <string>
#include <utility>

#include "base/Json.h"

class PageCursor {
 public:
  // `idKey`: the field of a row that the server pages by ("id", "contentId").
  explicit PageCursor(std::string idKey) : idKey_(std::move(idKey)) {}

  const std::string& lastId() const { return lastId_; }
  bool onFirstPage() const;

  // The next request asks for the first page again (a pull-down refresh).
  void restart() { lastId_.clear(); }
  // The next request asks for the rows after this one.
  void moveAfter(const base::Json& lastRow);
  // The next request asks for the rows after the last of these; false, and the cursor unmoved,
  // when there are none.
  bool moveAfterLastOf(const base::Json& rows);

  // The parameters with the last id added under `key` past the first page.
  base::Json addedTo(base::Json params, const char* key = "lastResultId") const;
  // The rows once `page` has come: the page alone on the first page, else the rows with the
  // page's rows after them. A page that is no list counts as empty.
  void take(base::Json& rows, const base::Json& page) const;

 private:
  std::string idKey_;
  std::string lastId_;
};
