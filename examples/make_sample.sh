#!/usr/bin/env bash
# Builds the sample document: a small campus with fixed labels in Chinese and Latin text and a
# few signboards. Usage: examples/make_sample.sh HOST_BINARY OUT_FILE
# The ids are fixed so that the output is the same on every run (sample.kxdoc.json is its output).
set -euo pipefail
HOST="$1"
OUT="$2"
PICTURES="$(cd "$(dirname "$0")" && pwd)/library/Label/Pictures"

doc() { "$HOST" doc "$@"; }

doc new --force "$OUT"

# Buildings, z up, in metres.
doc add-building "$OUT" "行政楼" --min=-60,20,0 --max=-20,50,24 --color '#c9b79c'
doc add-building "$OUT" "图书馆 Library" --min=10,30,0 --max=50,70,18 --color '#a7b8c8'
doc add-building "$OUT" "第二教学楼" --min=-70,-60,0 --max=-30,-20,30 --color '#c8c0b0'
doc add-building "$OUT" "Café" --min=40,-30,0 --max=55,-15,6 --color '#d8b894'

# Fixed labels: several heights, with and without a display distance.
doc add-fixed "$OUT" '{"text":"北门","x":0,"y":150,"z":2,"heightPixels":40,"maxDistance":500}' \
  --id '{0B5E1A00-0000-4000-8000-000000000001}'
doc add-fixed "$OUT" '{"text":"行政楼","x":-40,"y":35,"z":26,"heightPixels":32}' \
  --id '{0B5E1A00-0000-4000-8000-000000000002}'
doc add-fixed "$OUT" '{"text":"Library","x":30,"y":50,"z":20,"heightPixels":24,"limitDistance":false}' \
  --id '{0B5E1A00-0000-4000-8000-000000000003}'
doc add-fixed "$OUT" '{"text":"第二教学楼 Teaching Building 2","x":-50,"y":-40,"z":32,"heightPixels":28,"maxDistance":150}' \
  --id '{0B5E1A00-0000-4000-8000-000000000004}'
doc add-fixed "$OUT" '{"text":"停车场 P","x":80,"y":-80,"z":1,"heightPixels":20,"maxDistance":80}' \
  --id '{0B5E1A00-0000-4000-8000-000000000005}'
# A node of the 3D block label group: the plug-in groups it under "三维块标注组.校园".
doc add-fixed "$OUT" '{"text":"南门 South Gate","x":0,"y":-150,"z":2,"heightPixels":48,"limitDistance":false}' \
  --name "三维块标注组.校园.南门" --id '{0B5E1A00-0000-4000-8000-000000000006}'

# Signboards: pictures are named as files of the signboard library's picture folder
# (examples/library), and each node carries its picture, so that a library without it gets it back.
doc add-signboard "$OUT" '{"name":"商店","picture":"1-shop.png","x":45,"y":-10,"z":0,"height":4,"width":3,"hintText":"校园超市 营业 8:00-22:00"}' \
  --picture "$PICTURES/1-shop.png" --id '{0B5E1A00-0000-4000-8000-000000000101}'
doc add-signboard "$OUT" '{"name":"咖啡馆 Café","picture":"2-cafe.png","x":47,"y":-32,"z":0,"height":3,"width":3,"maxDistance":200,"hintText":"Coffee & tea"}' \
  --picture "$PICTURES/2-cafe.png" --id '{0B5E1A00-0000-4000-8000-000000000102}'
doc add-signboard "$OUT" '{"name":"停车场","picture":"3-parking.png","x":80,"y":-70,"z":0,"height":5,"width":5,"limitDistance":false}' \
  --picture "$PICTURES/3-parking.png" --id '{0B5E1A00-0000-4000-8000-000000000103}'
doc add-signboard "$OUT" '{"name":"医务室","picture":"4-clinic.png","x":-20,"y":-10,"z":0,"height":4,"width":2.5,"maxDistance":120,"hintText":"急救电话 120"}' \
  --picture "$PICTURES/4-clinic.png" --id '{0B5E1A00-0000-4000-8000-000000000104}'
