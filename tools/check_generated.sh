#!/usr/bin/env bash
# Re-runs every asset generator (menu scenes and their colour groups, the showcase scene,
# the menu art, the line textures, the sounds) on a scratch copy of assets/ and tools/, and
# fails when a generated file differs from the one kept in the repository, naming it.
#   tools/check_generated.sh SOUNDGEN   (SOUNDGEN: the built tools/soundgen program)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
soundgen="$(realpath "${1:?usage: tools/check_generated.sh SOUNDGEN}")"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/cratered-generated.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

cp -r "$root/assets" "$root/tools" "$scratch/"
cd "$scratch"
python3 tools/menuscenes/make_menu_scenes.py >/dev/null
python3 tools/paint_ui_groups.py assets/scenes/MainMenu.json assets/scenes/Victory.json >/dev/null
python3 tools/make_showcase_scene.py >/dev/null
python3 tools/menuart/make_menu_art.py >/dev/null
python3 tools/linetextures/make_line_textures.py assets/Textures >/dev/null
"$soundgen" assets/sounds >/dev/null

if ! diff -rq "$root/assets" "$scratch/assets" >"$scratch/differences"; then
  echo "Generated assets differ from their generators' output (re-run the generator, commit the result):" >&2
  sed "s|$scratch/|regenerated |; s|$root/|repository |" "$scratch/differences" >&2
  exit 1
fi
echo "Every generated asset matches its generator."
