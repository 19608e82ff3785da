/*
 * Supplies the losing side's pictures, item width and red slots to the winning side's row.
 */
#include "characters/records/ZVDetailViewCell.h"

ZVDetailViewCell::ZVDetailViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZVDetailInsiteCell(style, std::move(reuseIdentifier), Side{"gun", "entrap", 39, true}) {}
