/*
 * Pages a list by the id of its last row, with an empty id standing for the first page. take
 * judges the page by the cursor as the request left it, so call it before moveAfterLastOf;
 * otherwise a first page would be appended to the old rows instead of replacing them.
 */
#include "app/PageCursor.h"

#include "app/GameCommon.h"

bool PageCursor::onFirstPage() const { return GameCommon::isEmtity(lastId_); }

void PageCursor::moveAfter(const base::Json& lastRow) { lastId_ = GameCommon::fieldText(lastRow, idKey_.c_str()); }

bool PageCursor::moveAfterLastOf(const base::Json& rows) {
  if (!rows.is_array() || rows.empty()) return false;
  moveAfter(rows.back());
  return true;
}

base::Json PageCursor::addedTo(base::Json params, const char* key) const {
  if (!onFirstPage()) params[key] = lastId_;
  return params;
}

void PageCursor::take(base::Json& rows, const base::Json& page) const {
  if (onFirstPage() || !rows.is_array()) rows = base::Json::array();
  if (!page.is_array()) return;
  for (const auto& row : page) rows.push_back(row);
}
