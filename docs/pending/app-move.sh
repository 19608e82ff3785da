#!/usr/bin/env bash
# Moves the base of the screens out of app/ into app/screen/, and the shared services and views
# that stood in a room too high for their users down to where every user may include them; then
# rewrites every include of a moved header in src/, tests/, bench/, shell/, fuzz/ and servers/.
#
# Run from the root of a worktree (or give its path). Idempotent: a file already moved is left,
# and the includes are rewritten wherever they still name an old path (also those that work
# merged since the last run added).
set -euo pipefail

root="${1:-.}"
cd "$root"
[[ -f src/layers.txt ]] || { echo "not a worktree root: $root" >&2; exit 1; }

# Paths relative to src/, without the extension: old new.
moves=(
  # The base of every screen, and the helpers that need the services: app/screen.
  "app/ActivityManager app/screen/ActivityManager"
  "app/ActivityView app/screen/ActivityView"
  "app/ActivityViewDelegate app/screen/ActivityViewDelegate"
  "app/BaseScrollerController app/screen/BaseScrollerController"
  "app/BaseScrollerTableVIew app/screen/BaseScrollerTableVIew"
  "app/BaseTopTitleView app/screen/BaseTopTitleView"
  "app/BaseView app/screen/BaseView"
  "app/BaseViewController app/screen/BaseViewController"
  "app/DownloadImageService app/screen/DownloadImageService"
  "app/InitAppService app/screen/InitAppService"
  "app/IntroduceViewController app/screen/IntroduceViewController"
  "app/LeastScreenController app/screen/LeastScreenController"
  "app/OpenImageManager app/screen/OpenImageManager"
  "app/TeachMeViewController app/screen/TeachMeViewController"
  # The share sheet the base screens show, and that the web pages show: a view of widgets/.
  "web/ShareMenuController widgets/ShareMenuController"
  # The named pictures' cache the shared helpers read.
  "media/MImageCache app/MImageCache"
  # The chat room's countdown, which the team bar also runs.
  "chat/dispatch/ChatRoomTimer app/ChatRoomTimer"
  "chat/dispatch/TimeDelegate app/TimeDelegate"
  # The emoji label of the conversation rows, which the public accounts' list also measures.
  "messages/UILabelPBEmojiLabel widgets/UILabelPBEmojiLabel"
  # The emoticon bundle's reader, which the emoticon keyboard and the feed's texts share.
  "feed/WBStatusHelper messages/emoji/WBStatusHelper"
  # The teams' lists and their caches, which the same-realm screen also asks.
  "teams/ItemManager net/ItemManager"
)

# Tests of moved code that follow it to the test folder of its new room.
test_moves=(
  "tests/web/ShareMenuControllerTest.cpp tests/widgets/ShareMenuControllerTest.cpp"
)

move() {
  local from="$1" to="$2"
  if [[ -e "$from" && -e "$to" ]]; then
    echo "both $from and $to exist" >&2
    exit 1
  fi
  if [[ -e "$from" ]]; then
    mkdir -p "$(dirname "$to")"
    git mv "$from" "$to"
  fi
}

for pair in "${moves[@]}"; do
  read -r from to <<<"$pair"
  for ext in h cpp; do move "src/$from.$ext" "src/$to.$ext"; done
done
for pair in "${test_moves[@]}"; do
  read -r from to <<<"$pair"
  move "$from" "$to"
done

folders=()
for folder in src tests bench shell fuzz servers; do [[ -d "$folder" ]] && folders+=("$folder"); done

for pair in "${moves[@]}"; do
  read -r from to <<<"$pair"
  # Only include lines change; a path in a comment or a test's text stays as written.
  { grep -rlZF --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.cc' "\"$from.h\"" "${folders[@]}" || true; } |
    xargs -0 -r perl -pi -e "s{^(\\s*#\\s*include\\s*)\"\\Q$from.h\\E\"}{\$1\"$to.h\"}"
done

echo "moved; now build, then: build/tests/zorvi_layer_breaks src > src/layer-breaks.txt"
