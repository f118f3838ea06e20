#!/usr/bin/env bash
# The sample session: ./dev demo calls this with the host binary and an output folder.
set -euo pipefail
HOST="$1"
OUT="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$OUT"
if [ ! -x "$HOST" ]; then
  echo "korax-host is not built yet"
  exit 0
fi
"$HERE/make_sample.sh" "$HOST" "$OUT/sample.kxdoc.json"
"$HOST" doc dump "$OUT/sample.kxdoc.json" > "$OUT/sample.dump.txt"
echo "document: $OUT/sample.kxdoc.json"
echo "listing:  $OUT/sample.dump.txt"

# Frames of the view: both display modes from two cameras, with the north arrow and the mini-map.
# The plug-in finds signboard pictures in the library folder and the overlay pictures in its
# packs folder, so both are set up beside the frames.
DOC="$HERE/labels.kxdoc.json"
[ -f "$DOC" ] || DOC="$HERE/sample.kxdoc.json"
LIBRARY="$OUT/library"
rm -rf "$LIBRARY"
mkdir -p "$LIBRARY/packs"
if [ -d "$HERE/library" ]; then cp -R "$HERE/library/." "$LIBRARY/"; fi
cp "$HERE/packs/"*.png "$LIBRARY/packs/"
VIEW_HOME="$OUT/host"
mkdir -p "$VIEW_HOME"
printf '[Options]\nShowMap=1\nShowNorthLabel=1\n' > "$VIEW_HOME/Config.ini"
for mode in 3d screen; do
  for view in "overview=0,-260,120,0,0,10" "street=180,-60,40,20,20,10"; do
    name="${view%%=*}"
    frame="$OUT/frame-$mode-$name.png"
    KORAX_LIBRARY_DIR="$LIBRARY" "$HOST" render "$DOC" --out "$frame" --mode "$mode" \
      --size 1600x900 --camera "${view#*=}" --home "$VIEW_HOME"
    echo "frame:    $frame"
  done
done

# Sessions: a label edited in its dialog, a hover text over a signboard, and the measuring tools.
SESSIONS="$OUT/sessions"
rm -rf "$SESSIONS"
mkdir -p "$SESSIONS"
cp "$DOC" "$OUT/labels.kxdoc.json"
for session in edit_label hover measure signboards; do
  cp "$HERE/sessions/$session.json" "$SESSIONS/"
  home="$OUT/home-$session"
  rm -rf "$home"
  mkdir -p "$home"
  KORAX_LIBRARY_DIR="$LIBRARY" "$HOST" run "$SESSIONS/$session.json" --home "$home" > "$SESSIONS/$session.dump.json"
done
echo "dialog:   $SESSIONS/edit_label.png"
echo "frame:    $SESSIONS/hover.png"
echo "frame:    $SESSIONS/measure.png"
echo "dialog:   $SESSIONS/signboard_config.png"
echo "dialog:   $SESSIONS/signboard_transparency.png"
echo "frame:    $SESSIONS/signboards_view.png"

# How the labels of the sample document show, in each display mode.
cp "$HERE/sessions/census.json" "$SESSIONS/"
rm -rf "$OUT/home-census"
mkdir -p "$OUT/home-census"
KORAX_LIBRARY_DIR="$LIBRARY" "$HOST" run "$SESSIONS/census.json" --home "$OUT/home-census"

# The fixed labels' text style, from the LabelParameter section of Config.ini: the street view in
# screen mode with the default style and two others, to judge weight, decorations and colour.
for style in "default=" \
  "bold-underlined=lfHeight=-32\nlfWidth=0\nlfWeight=700\nlfUnderline=1\nColorR=255\nColorG=220\nColorB=60\n" \
  "italic-struck=lfHeight=-28\nlfWidth=0\nlfWeight=400\nlfItalic=1\nlfStrikeOut=1\nColorR=255\nColorG=80\nColorB=80\n"; do
  name="${style%%=*}"
  home="$OUT/home-text-$name"
  rm -rf "$home"
  mkdir -p "$home"
  printf '[Options]\nShowMap=0\nShowNorthLabel=0\n[LabelParameter]\n%b' "${style#*=}" > "$home/Config.ini"
  frame="$OUT/frame-text-$name.png"
  KORAX_LIBRARY_DIR="$LIBRARY" "$HOST" render "$DOC" --out "$frame" --mode screen \
    --size 1200x675 --camera "180,-60,40,20,20,10" --home "$home"
  echo "frame:    $frame"
done

# Readable labels: the sample document from one camera, as placed and then decluttered with halos
# around the label texts, in each display mode; the census of each.
cp "$HERE/sessions/readable.json" "$SESSIONS/"
rm -rf "$OUT/home-readable"
mkdir -p "$OUT/home-readable"
KORAX_LIBRARY_DIR="$LIBRARY" "$HOST" run "$SESSIONS/readable.json" --home "$OUT/home-readable"
for frame in 3d-as-placed 3d-decluttered screen-as-placed screen-decluttered; do
  echo "frame:    $SESSIONS/readable-$frame.png"
done

# The viewer with the fixed-label dialog open, as a person sees it: on the display, or on a
# private X server when there is none.
SCREENSHOT="$(dirname "$HOST")/../tests/viewer-screenshot"
SHOT="$OUT/viewer-dialog.png"
if [ -x "$SCREENSHOT" ] && command -v xdotool >/dev/null 2>&1; then
  display="${DISPLAY:-}"
  xvfb_pid=""
  if [ -z "$display" ] && command -v Xvfb >/dev/null 2>&1; then
    for n in $(seq 57 120); do
      if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
    done
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  fi
  if [ -n "$display" ]; then
    log="$OUT/viewer.log"
    DISPLAY="$display" "$HOST" view "$DOC" --library "$LIBRARY" --home "$VIEW_HOME" --size 1280x720 > "$log" 2>&1 &
    viewer_pid=$!
    for _ in $(seq 150); do grep -q "the view is" "$log" && break; sleep 0.2; done
    where="$(sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) on the screen/\1 \2/p' "$log")"
    if [ -n "$where" ]; then
      set -- $where
      DISPLAY="$display" xdotool mousemove $(($1 + 640)) $(($2 + 360))
      sleep 0.3
      DISPLAY="$display" xdotool key ctrl+l
      sleep 1.5
      "$SCREENSHOT" "$display" "$SHOT" && echo "viewer:   $SHOT"
      DISPLAY="$display" xdotool key Escape
    else
      echo "viewer:   not shown ($(head -n 1 "$log"))"
    fi
    kill "$viewer_pid" 2>/dev/null || true
    wait "$viewer_pid" 2>/dev/null || true
  else
    echo "viewer:   not shown (no display and no Xvfb)"
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
fi
