/*
 * Hands the style and reuse identifier on to the base cell.
 */
#include "feed/cells/FeedTableViewCell.h"

FeedTableViewCell::FeedTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}
