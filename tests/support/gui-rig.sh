# Sourced by the tests that drive windows.  start_gui_rig gives the test an
# Xvfb and a Wine server of its own (private-display.sh) and sets the
# prefix up for windows that behave the same on every run: one Wine virtual
# desktop of a fixed size, whose window Wine manages itself, so that focus
# and the foreground follow what the programs do and no window manager
# takes part; and no audio driver, so that a sound a dialog plays neither
# waits for a device nor fails differently from machine to machine.
source "$ZQV_SRC/tests/support/private-display.sh"

GUI_RIG_DESKTOP=${GUI_RIG_DESKTOP:-1024x768}

start_gui_rig() {
    start_display_and_prefix
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d rig /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v rig /d "$GUI_RIG_DESKTOP" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1
}

# drive ARGS...: the driver (tools/helpers/guidrive.cpp) with its output in
# `drove` (CR LF folded) and its exit status in `drove_st` (124 when it ran
# longer than DRIVE_TIMEOUT seconds, 120).
drive() {
    timeout "${DRIVE_TIMEOUT:-120}" wine "$ZQV_TOOLS/guidrive.exe" "$@" </dev/null >drive.out 2>/dev/null
    drove_st=$?
    drove=$(tr -d '\r' <drive.out)
}

# A Windows form of a Unix path, for arguments that Windows programs take.
windows_path() {
    local p
    p=$(realpath -m "$1")
    printf 'Z:%s' "${p//\//\\}"
}

# keep_shot NAME: the desktop as it stands, kept as a test artefact in
# $ZQV_BUILD/gui-shots/NAME.bmp for a person to look at.
keep_shot() {
    mkdir -p "$ZQV_BUILD/gui-shots"
    drive shot "$(windows_path "$ZQV_BUILD/gui-shots/$1.bmp")"
}

# console_panes NAME: a tmux server of the test's own (socket in `sock`)
# for consoles beside the rig's windows, stopped with the rig when the
# script ends.
console_panes() {
    sock=zqv$1$$
    trap 'tmux -L "$sock" kill-server >/dev/null 2>&1; kill $wa_xvfb 2>/dev/null; wineserver -k >/dev/null 2>&1' EXIT
}

# wait_pane_prompt SESSION: waits (30 s at most) until a line of the pane
# is the shell's prompt "$ " (the pane drops its trailing blank); a wait
# that runs out is a failed check (script-check.sh).
pane_prompt() { tmux -L "$sock" capture-pane -p -t "$1" 2>/dev/null | grep -qE '^\$( |$)'; }
wait_pane_prompt() {
    wait_until 30 "the shell's prompt in pane $1" pane_prompt "$1"
}
