#!/usr/bin/env bash
# The examples of the manual page and of the README's command line section, each run as written
# on a fresh copy of the demo course with the build's programs first on PATH: each must end with
# status 0, so that an example naming a file the demo course does not have is caught.
#   examples_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH="$build/bin:$PATH"
unset DISPLAY

# The manual page's lines between .nf and .fi under EXAMPLES, its escapes undone.
page_examples() {
  sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$build/data/tessera.1" |
    sed -n '/^\.nf/,/^\.fi/p' | grep -v '^\.' | sed 's/\\-/-/g'
}
# The README's indented tessera and pictor lines of its command line section.
readme_examples() {
  awk '/^## Command line/{f=1;next} /^## /{f=0} f && /^    (tessera|pictor) /' "$source/README.md" |
    sed 's/^    //'
}

run_all() { # NAME: the examples on standard input
  local name=$1 line
  rm -rf "$work/run" && mkdir "$work/run" && cp -r "$build/data/demo" "$work/run/course"
  while IFS= read -r line; do
    # The menu and the watch are not one-shot commands: their examples only start them.
    [ "$line" = "tessera course" ] && continue
    case $line in *--watch*) continue ;; esac
    if ! (cd "$work/run" && bash -o pipefail -c "$line" >"$work/out" 2>&1 </dev/null); then
      echo "$name example failed: $line" >&2
      cat "$work/out" >&2
      exit 1
    fi
  done
}

[ "$(page_examples | wc -l)" -ge 5 ] || { echo "no examples found in the manual page" >&2; exit 1; }
[ "$(readme_examples | wc -l)" -ge 5 ] || { echo "no examples found in the README" >&2; exit 1; }
page_examples | run_all "manual page"
readme_examples | run_all "README"
