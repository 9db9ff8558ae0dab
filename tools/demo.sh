#!/usr/bin/env bash
# Sets up what a fresh Debian machine lacks, builds into build/, makes the demo workspace
# workspace/ on first use and starts tessera on it in the window, with the workspace as drive C:
# and as the current folder (so the program's home is C:\ and the sample course lies beside its
# own files). Later runs only add files that are missing: edits made in the workspace survive.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

workspace="$root/workspace"
mkdir -p "$workspace"
# DOS sees names without regard to case: a file the user renamed to other letters counts as
# present, so no second copy appears beside it.
present=$(ls -A "$workspace" | tr '[:upper:]' '[:lower:]')
for folder in build/data/files build/data/demo; do
  for file in "$folder"/*; do
    name=$(basename "$file")
    lower=$(printf '%s' "$name" | tr '[:upper:]' '[:lower:]')
    if ! grep -qxF -- "$lower" <<<"$present"; then
      cp -- "$file" "$workspace/$name"
      present+=$'\n'"$lower"
    fi
  done
done

program=build/bin/tessera

program="$root/$program"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: no display found (DISPLAY is not set); the window cannot open" >&2
fi
cd "$workspace"
unset TESSERA_KEYS
export TESSERA_DRIVE_C="$workspace"
exec "$program"
