#!/usr/bin/env bash
# Drives tessera's real window under Xvfb for the window tests, as a user would:
#   xvfb-run -a -n N -s "-screen 0 1280x1024x24" bash window_e2e.sh CASE PROGRAM WORK X11_CLOSE
# WORK/c is drive C: and the current folder, WORK/config the XDG_CONFIG_HOME. What happened goes
# to WORK/outcome, a line each: "dialog", "error box", "running", "stash", "title TEXT",
# "opengl loaded", and
# last "status N" (or "still running" when the program had to be killed). Cases named wm-* run
# under the openbox window manager (which frames the window), started here first.
set -u
case_name=$1 program=$2 work=$3 x11_close=$4
out=$work/outcome
: >"$out"
note() { echo "$*" >>"$out"; }

unset TESSERA_KEYS TESSERA_TRACE TESSERA_SCALER
wm=""
if [[ $case_name == wm-* ]]; then
  openbox >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi
cd "$work/c"
XDG_CONFIG_HOME="$work/config" TESSERA_DRIVE_C="$work/c" SDL_AUDIODRIVER=dummy \
  "$program" >"$work/stdout" 2>"$work/stderr" &
pid=$!
win=$(timeout 30 xdotool search --sync --name '^tessera$' | head -1)
if [ -z "$win" ]; then
  note "no window"
  kill -9 "$pid"
  exit 0
fi
sleep 1

keys() { xdotool key --window "$win" "$@"; sleep 1; }
running() { kill -0 "$pid" 2>/dev/null; }
# Waits for a top-level window named $1 and sets box, box_x, box_y, box_w, box_h.
find_box() {
  box=""
  for _ in $(seq 100); do
    line=$(xwininfo -root -tree | grep -F "\"$1\":" | head -1)
    if [ -n "$line" ]; then
      box=$(awk '{print $1}' <<<"$line")
      read -r box_w box_h box_x box_y < <(grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' <<<"$line" |
        head -1 | tr 'x+' '  ')
      sleep 0.5
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# The dialog's keys: Return picks Save (or the error box's OK), Escape picks Go back.
answer() { xdotool key --window "$box" "$1"; sleep 1; }
# Discard has no key: a click on the middle one of the three buttons.
click_discard() {
  xdotool mousemove --sync $((box_x + box_w / 2)) $((box_y + box_h - 26)) click 1
  sleep 1
}
ask_to_close() { "$x11_close" "$win"; }
open_editor_and_edit() {
  keys Return               # the palette editor's item: the picker of palette files
  keys Down Down Return     # COURSE.PRC
  keys R R                  # red of colour 0 two steps up
}
finish() {
  for _ in $(seq 150); do
    running || break
    sleep 0.1
  done
  if running; then
    note "still running"
    kill -9 "$pid"
  fi
  wait "$pid"
  note "status $?"
  if [ -n "$wm" ]; then kill "$wm"; fi
}
# The same for an end that must come within a second of the last step.
finish_within_a_second() {
  for _ in $(seq 10); do
    running || break
    sleep 0.1
  done
  running && note "not ended within a second"
  finish
}

case $case_name in
close-request)
  ask_to_close
  ;;
destroyed-in-prompt)
  keys Up Up Return # Change drive: its prompt keeps the screen in the stash (in memory)
  [ -e TVRAKV.VID ] && note "stash file"
  xdotool windowclose "$win"
  ;;
unsaved-save)
  open_editor_and_edit
  ask_to_close
  find_box "tessera: close" && note "dialog" && answer Return
  ;;
unsaved-back-then-discard)
  open_editor_and_edit
  ask_to_close
  find_box "tessera: close" && note "dialog" && answer Escape
  running && note "running"
  ask_to_close
  find_box "tessera: close" && note "dialog" && click_discard
  ;;
unsaved-save-fails)
  open_editor_and_edit
  rm COURSE.PRC # the save has nothing to write into
  ask_to_close
  find_box "tessera: close" && note "dialog" && answer Return
  find_box "tessera: not saved" && note "error box" && answer Return
  running && note "running"
  ask_to_close
  find_box "tessera: close" && note "dialog" && click_discard
  ;;
settings-problems)
  find_box "tessera: settings" && note "settings box" && answer Return
  running && note "running"
  ask_to_close
  ;;
editor-title-undo-and-text)
  keys Return Down Down Return # the editor on COURSE.PRC
  note "title $(xdotool getwindowname "$win")"
  keys R R
  note "title $(xdotool getwindowname "$win")"
  keys ctrl+z ctrl+shift+z ctrl+z ctrl+z # back to the file's palette
  note "title $(xdotool getwindowname "$win")"
  keys Right Insert
  # xdotool lends a spare key code to each letter the keyboard map lacks and takes it back after
  # the delay: a program slow to read its events (a sanitizer build) needs the long delay.
  xdotool type --delay 400 --window "$win" "Grüße €"
  sleep 1
  keys Return
  ask_to_close # nothing unsaved: no dialog
  ;;
clipboard-copy-paste)
  keys Return Down Down Return # the editor on COURSE.PRC
  keys ctrl+c Right ctrl+v     # colour 0 onto colour 1 through the desktop's clipboard
  ask_to_close
  find_box "tessera: close" && note "dialog" && answer Return
  ;;
mouse-edit)
  # The window is 960x720 with the sharp scaler: a screen pixel is 3 window pixels across and 3.6
  # down, the text screen's 4/3 across and 1.8 down.
  click() {
    xdotool mousemove --window "$win" "$1" "$2" click 1
    sleep 1
  }
  double_click() {
    xdotool mousemove --window "$win" "$1" "$2" click --repeat 2 --delay 80 1
    sleep 1
  }
  click 600 241        # item 3 highlighted only
  double_click 600 54  # item 1 chosen: the picker of palette files
  double_click 53 101  # COURSE.PRC, the third entry (text row 4)
  click 120 68         # colour 37's cell (screen pixel 40, 19)
  keys R R
  keys Escape y Return # leave, saving
  keys Escape          # and the menu
  ;;
screenshot-and-scaler)
  keys F12
  note "title $(xdotool getwindowname "$win")"
  keys shift+F12
  note "title $(xdotool getwindowname "$win")"
  sleep 4.5 # the notes go again
  note "title $(xdotool getwindowname "$win")"
  ask_to_close
  ;;
wm-destroyed)
  xdotool windowclose "$win"
  finish_within_a_second
  ;;
wm-place)
  xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (48 x 48)' && note "icon"
  xdotool windowsize --sync "$win" 100 80
  sleep 1
  note "size $(xwininfo -id "$win" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
  xdotool windowsize --sync "$win" 960 720
  sleep 1
  keys alt+Return # to full screen and back: the window returns to its place
  keys alt+Return
  ask_to_close
  ;;
wm-signal-in-dialog)
  open_editor_and_edit
  ask_to_close
  find_box "tessera: close" && note "dialog"
  kill -TERM "$pid"
  finish_within_a_second
  ;;
signal-in-prompt)
  keys Up Up Return # a prompt, the screen stashed
  kill -INT "$pid"
  finish_within_a_second
  ;;
picture)
  keys Return           # the picture of the palette file picker's text screen
  import -window "$win" "$work/text-screen.png"
  keys Down Down Return # and of the palette editor
  import -window "$win" "$work/palette-editor.png"
  grep -q -E '/libGL(X)?[.-]' "/proc/$pid/maps" && note "opengl loaded"
  ask_to_close
  ;;
save-during-blink)
  open_editor_and_edit
  xdotool key --window "$win" F8
  sleep 0.5 # the colour is white now
  ask_to_close
  find_box "tessera: close" && note "dialog" && answer Return
  ;;
esac
case $case_name in wm-destroyed | wm-signal-in-dialog | signal-in-prompt) ;; *) finish ;; esac
