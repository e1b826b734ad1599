#!/usr/bin/env bash
# Makes the Windows installer from a Windows build folder and tries it as a
# user would, in a Wine prefix of its own made for the test: a silent
# install into a folder named in Chinese, a station made and read by the
# installed velkor-cli.exe, the station drawn by the installed velkor.exe on
# a virtual display, then a silent uninstall that must leave the prefix as
# it found it (files, start menu, registry).
#   windows-installer-test.sh BUILD_DIR [SCREENSHOT.png]
# With SCREENSHOT, the picture of velkor.exe is kept there.
set -euo pipefail
# Everything on one virtual display of its own: Wine's desktop, which the
# installer starts, serves the programs run after it, and it draws where it
# started.
if [ -z "${VELKOR_INSTALLER_DISPLAY:-}" ]; then
  export VELKOR_INSTALLER_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
build=$(cd "$1" && pwd)
keep=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run
work=$(mktemp -d)
export WINEPREFIX=$work/wine
# Only what the installer put in place: no path to a Qt of the build.
unset WINEPATH
stop() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
fail() {
  echo "installer: $*"
  exit 1
}

(cd "$build" && cpack -G NSIS -B "$work/out" >/dev/null)
setup=$(ls "$work"/out/velkor-*-setup.exe)
echo "installer: $(basename "$setup") ($(du -h "$setup" | cut -f1))"
file "$setup" | grep -q "PE32+ executable (GUI) x86-64" || fail "not a 64-bit Windows program: $(file "$setup")"

"$wine_run" --start
drive=$WINEPREFIX/drive_c
# What the prefix holds before: every file but the temporary ones.
listing() {
  (cd "$drive" && find . -path './users/*/Temp' -prune -o -path './windows/temp' -prune -o -print |
    sort)
}
listing >"$work/before.txt"

folder='C:\Program Files\Velkor 工具'
unix_folder="$drive/Program Files/Velkor 工具"
# NSIS takes the folder as the rest of its command line, spaces included:
# cmd passes the line as written.
(cd "$work/out" && "$wine_run" cmd /c "$(basename "$setup") /S /D=$folder")
for f in velkor.exe velkor-cli.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll qt.conf Uninstall.exe \
         plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll \
         translations/qtbase_zh_CN.qm guide/zh/index.md guide/images/main-window.png \
         copyright.txt; do
  [ -f "$unix_folder/$f" ] || fail "not installed: $f"
done
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Velkor"
for f in Velkor.lnk "Velkor 用户指南.lnk" Uninstall.lnk; do
  [ -f "$menu/$f" ] || fail "no start-menu entry $f"
done
# reg speaks the console's code page (936).
reg_value() {
  "$wine_run" reg query "$1" /ve 2>/dev/null | iconv -f GBK -t UTF-8 | grep REG_SZ |
    sed 's/.*REG_SZ *//' | tr -d '\r'
}
[ "$(reg_value 'HKLM\Software\Classes\.lcp')" = "Velkor.Station" ] || fail ".lcp is not a Velkor station"
[ "$(reg_value 'HKLM\Software\Classes\Velkor.Station\shell\open\command')" = "\"$folder\\velkor.exe\" \"%1\"" ] ||
  fail "station files do not open with the installed velkor.exe"
[ "$(reg_value 'HKLM\Software\Classes\Velkor.Station\DefaultIcon')" = "$folder\\velkor.exe,1" ] ||
  fail "station files have not Velkor's icon"
# Wine writes its registry to files when its server ends: the search of
# them after the uninstall finds what the install wrote.
registry_names() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  grep -i -h -E 'velkor|\.lcp|kelvaro' "$WINEPREFIX"/system.reg "$WINEPREFIX"/user.reg |
    grep -v -i -E 'setup\.exe|Au_\.exe|~nsu' || true
}
[[ "$(registry_names)" == *Velkor.Station* ]] || fail "the registry files do not show the install"
echo "installer: installed silently into $folder with its start-menu entries and the .lcp type"

# The installed programs, from their folder alone, on a station in a
# folder named in Chinese.
cli="$folder\\velkor-cli.exe"
"$wine_run" "$cli" demo "$work/演示站" >/dev/null || fail "velkor-cli.exe demo failed"
"$wine_run" "$cli" info "$work/演示站/Demo.lcp" | grep -q "对象总数" ||
  fail "the installed velkor-cli.exe does not read the station"
# Drawing needs Qt's Windows platform, found through qt.conf.
"$wine_run" "$cli" render "$work/演示站/Demo.lcp" -o "$work/plan.png" >/dev/null ||
  fail "velkor-cli.exe render failed"
[ -s "$work/plan.png" ] || fail "velkor-cli.exe render wrote no picture"
shot=$work/velkor.png
"$wine_run" "$folder\\velkor.exe" --screenshot "$shot" "$work/演示站/Demo.lcp" ||
  fail "velkor.exe --screenshot failed"
[ -s "$shot" ] || fail "velkor.exe drew no picture"
if [ -n "$keep" ]; then cp "$shot" "$keep"; fi
echo "installer: the installed velkor-cli.exe made, read and drew the demo station; velkor.exe drew it"

# The uninstaller copies itself away and ends at once; its copy removes
# the folder.
"$wine_run" "$folder\\Uninstall.exe" /S
for _ in $(seq 1 60); do
  [ -e "$unix_folder" ] || break
  sleep 0.5
done
[ ! -e "$unix_folder" ] || fail "the uninstaller left $(cd "$unix_folder" && find . | head -5)"
listing >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/files.diff" ||
  fail "the prefix's files differ after the uninstall: $(cat "$work/files.diff")"
left=$(registry_names)
[ -z "$left" ] || fail "the registry still names Velkor: $left"
echo "installer: the uninstaller left the prefix's files and registry as they were"
