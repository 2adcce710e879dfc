#!/bin/sh
# check-effect.sh FXTOOL GLSLANGVALIDATOR IN.fx WORKDIR: compiles IN.fx into WORKDIR and validates
# every GLSL stage of it. Exit code 0 when all is well.
set -eu
fxtool=$1 validator=$2 effect=$3 work=$4
rm -rf "$work"
mkdir -p "$work/stages"
"$fxtool" compile "$effect" "$work/$(basename "$effect")c" "$work/stages"
for stage in "$work"/stages/*; do
  "$validator" "$stage" >"$stage.log" || { cat "$stage.log"; exit 1; }
done
