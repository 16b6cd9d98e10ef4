#!/usr/bin/env bash
# The Windows stage: cross-builds the programs and tests with the windows
# preset (MinGW-w64) and runs every test under Wine, in a fresh Wine prefix
# made once per run, with one Wine server kept alive for the whole run so
# that each test process starts in milliseconds.  Then the Windows
# DeprLinkStd's reports are compared with the Linux build's, and the whole
# run through bokctl.exe run with its host window with the Linux host
# stand-in's (scripts/e2e-windows.sh).
#
# Everything under Wine runs on one virtual display, the Wine server's
# whole life long: a server that outlives its display keeps a desktop
# bound to a dead X connection, and the next program's windows cannot be
# made.
#
#   scripts/test-windows.sh              build, then everything
#   scripts/test-windows.sh --e2e-only   only the whole runs, on the builds
#                                        there are (E2E_CASES="done pro"
#                                        picks cases by name)
set -euo pipefail
cd "$(dirname "$0")/.."

e2e_only=""
if [ "${1:-}" = --e2e-only ]; then
  e2e_only=--e2e-only
  shift
fi

if [ "${1:-}" != --under-display ]; then
  if [ -n "$e2e_only" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$PWD/scripts/test-windows.sh" --e2e-only --under-display
  fi
  scripts/install-deps.sh
  jobs=$(nproc)
  echo "== windows: configure and build"
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$jobs"
  cmake --build --preset windows --target package
  # The Linux programs, for the reports and runs to compare with.
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$jobs" --target bokctl DeprLinkStd DeprLinkPro
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$PWD/scripts/test-windows.sh" --under-display
fi

jobs=$(nproc)
build=build/windows

# Without its preloader, Wine's loader may find its randomly placed heap
# over the address of Windows' shared user data, and then ends the process
# at once with status 1 and no word under WINEDEBUG=-all (see the README).
if ! [ -x /usr/lib/wine/wine64-preloader ]; then
  echo "test-windows: Wine's preloader is missing (wine64-preloader); scripts/install-deps.sh installs it" >&2
  exit 1
fi

# The environment of the test preset, also for wineboot and the server:
# a Japanese locale, so that Wine's ANSI code page is 932.
export WINEPREFIX=$PWD/$build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# Every server this run starts writes here, so that one that ends early
# leaves its last words.
export WINESERVER_LOG=$PWD/$build/wineserver.log

echo "== windows: fresh Wine prefix"
# A server left on this prefix by an earlier run goes first, and so do the
# drives mounted for it.
# It saves its registry as it ends, so the prefix goes only once it has.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
if [[ -d $WINEPREFIX ]]; then scripts/wine-drives.sh --remove; fi
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# The server outlives this script's pipes only when its output goes
# elsewhere; it is ended when the script ends, whatever happens.
wineserver -p </dev/null >"$WINESERVER_LOG" 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true; scripts/wine-drives.sh --remove' EXIT
wineboot -i </dev/null >"$build/wineboot.log" 2>&1
# The fonts of a Japanese Windows, by the IPA fonts made with their
# metrics: the dialogs' ＭＳ Ｐゴシック (proportional) would otherwise be
# Wine's pick for Japanese, the fixed-pitch IPAGothic, whose wider Latin
# letters leave "キャンセル(Esc)" cut off at the button's edge.  MS UI
# Gothic stands for MS Shell Dlg, the font of Wine's message boxes and
# save-file dialog.
for font in "ＭＳ Ｐゴシック=IPAPGothic" "MS UI Gothic=IPAPGothic" "ＭＳ ゴシック=IPAGothic"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${font%%=*}" /d "${font#*=}" /f </dev/null >/dev/null 2>&1
done
# The virtual display has no window manager: Wine draws the windows'
# frames and captions itself, as Windows does, and places, shows and hides
# them itself too.  A window left to a window manager that is not there
# is hidden only after two seconds of waiting for its answer, and every
# dialog test and whole run hides several.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
# The removable, CD-ROM, network, read-only, small and full drives.
scripts/wine-drives.sh

if [ -z "$e2e_only" ]; then
  echo "== windows: tests under Wine"
  # Debian's Wine server keeps its socket in a new folder under /tmp each
  # time it starts and writes that folder's name into the prefix, so a
  # changed name tells that a server ended during the run.
  server_before=$(cat "$WINEPREFIX/wineserver" 2>/dev/null || true)
  rc=0
  ctest --preset windows -j "$jobs" || rc=$?
  if ((rc)); then
    scripts/show-failures.sh "$build"
    echo "== the Wine server's log and the prefix's processes"
    echo "server folder before the tests: $server_before, after: $(cat "$WINEPREFIX/wineserver" 2>/dev/null || true)"
    tail -n 40 "$WINESERVER_LOG"
    ps -eo pid,lstart,args | grep -i '[w]ine' || true
    exit "$rc"
  fi

  echo "== windows: reports against the Linux build's"
  scripts/compare-reports.sh
fi

echo "== windows: whole runs through bokctl.exe run against the Linux host stand-in's"
scripts/e2e-windows.sh
