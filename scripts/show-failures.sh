#!/usr/bin/env bash
# Prints what each test that did not pass wrote, from the last ctest run
# of a build folder, so that a failure's own output ends up at the tail of
# a long log, where a CI summary looks.
#
#   scripts/show-failures.sh build/windows
set -euo pipefail

log=${1:?a build folder}/Testing/Temporary/LastTest.log
[[ -f $log ]] || exit 0

# ctest's log holds one block per test, from "N/M Testing: name" to the
# line with its time elapsed; a passed or skipped one says so in it.
awk '
  /^[0-9]+\/[0-9]+ Testing: / { block = ""; inside = 1; passed = 0 }
  inside { block = block $0 "\n" }
  inside && /^Test Pass/ { passed = 1 }
  inside && / time elapsed: / {
    inside = 0
    if (!passed) printf "== output of a test that did not pass\n%s\n", block
  }
' "$log"
