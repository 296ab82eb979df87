#!/usr/bin/env bash
# Fetches the npm packages the build turns into shipped data (today the
# country outlines of the contour maps) into <build folder>/npm/node_modules.
# Versions are pinned; a folder that already holds them is left alone, so a
# build never needs the network once this has run.
#   tools/pakiety_npm.sh <build folder>
set -euo pipefail
PAKIETY=(world-atlas@2.0.2 i18n-iso-countries@7.14.0)
cel="${1:?usage: tools/pakiety_npm.sh <build folder>}/npm"

brak=0
for p in "${PAKIETY[@]}"; do
  nazwa=${p%@*}
  wersja=${p##*@}
  plik="$cel/node_modules/$nazwa/package.json"
  grep -q "\"version\": *\"$wersja\"" "$plik" 2>/dev/null || brak=1
done
[ "$brak" -eq 0 ] && exit 0

if ! command -v npm >/dev/null 2>&1; then
  echo "Installing: nodejs npm"
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq nodejs npm
fi
echo "Fetching: ${PAKIETY[*]}"
mkdir -p "$cel"
# No lock file and no package.json are kept: the versions above are the pin.
# --ignore-scripts: the packages are data, nothing of theirs is run.
npm install --prefix "$cel" --no-save --no-package-lock --ignore-scripts --no-audit --no-fund \
  --loglevel=error "${PAKIETY[@]}"
