/*
 * Rounds the button's corners and clips its background images to them.
 */
#include "teams/create/ATeamSimpleTagView.h"

#include "ui/Layer.h"

ATeamSimpleTagView::ATeamSimpleTagView(const ui::Rect& frame) : ui::Button(frame) {
  layer()->setCornerRadius(kCornerRadius);
  layer()->setMasksToBounds(true);
}
