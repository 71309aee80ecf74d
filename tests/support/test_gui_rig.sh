#!/usr/bin/env bash
# The GUI test rig: the driver (guidrive) against a window of ours
# (guitarget), which reports on its standard output what reached it.
source "$ZQV_SRC/tests/support/gui-test.sh"

timeout 120 wine "$ZQV_TOOLS/guitarget.exe" </dev/null >target.out 2>/dev/null &
target=$!
reported() { tr -d '\r' <target.out; }

drive -T guitarget wait
check "wait: found by title" "$drove_st $drove" "0 guitarget"
drive -C '#32770' -T guitarget wait
check "wait: found by class and title" "$drove_st" 0
drive -t 1 -T 'no such window' wait
check "wait: a missing window fails after the wait" "$drove_st" 1

drive -T guitarget list
check "list: the controls with id, class and text" "$(grep -E '^(101|102|104|105)'$'\t' <<<"$drove")" \
    $'101\tEdit\t\n102\tButton\tPress\n104\tSysListView32\t\n105\tListBox\t'

drive -T guitarget settext 101 'typed by the driver'
drive -T guitarget text 101
check "settext and text: the edit control" "$drove" "typed by the driver"
drive -T guitarget -t 1 text 999
check "text: a missing control fails" "$drove_st" 1

# click, select and page come back once the window has handled them: what
# they did is read straight after.
drive -T guitarget click 102
check "click: done" "$drove_st" 0
drive -T guitarget text 103
check "click: the button ran its command" "$drove" pressed

drive -T guitarget rows 104
check "rows: a list view's cells across processes" "$drove" $'alpha\t1\nbeta\t22\ngamma\t333'
drive -T guitarget rows 105
long=$(printf 'x%.0s' $(seq 1 699))
check "rows: list box rows at their real length" "$drove" $'one\ntwo words\n'"$long"
drive -T guitarget select 105 1
drive -T guitarget text 103
check "select: a list box row by its number, the dialog told" "$drove_st|$drove" "0|row 1"

# Geometry as relations: the edit control lies inside the dialog, the
# button to its right on the same top edge.
drive -T guitarget rect 0; read -r dl dt dr db <<<"$drove"
drive -T guitarget rect 101; read -r el et er eb <<<"$drove"
drive -T guitarget rect 102; read -r bl bt br bb <<<"$drove"
check "rect: the edit control inside the dialog" \
    "$((el > dl && er < dr && et > dt && eb < db))" 1
check "rect: the button right of the edit, tops aligned" "$((bl > er && bt == et))" 1

drive -T guitarget resize 520 400
drive -T guitarget rect 0; read -r dl dt dr db <<<"$drove"
check "resize: the new outer size" "$((dr - dl)) $((db - dt))" "520 400"

keep_shot guitarget
check "shot: saved" "$drove_st" 0
check "shot: a bitmap file" "$(head -c 2 "$ZQV_BUILD/gui-shots/guitarget.bmp" 2>/dev/null)" BM

drive -T guitarget click 106
drive -T 'guitarget sheet' wait
check "sheet: shown" "$drove_st" 0
drive -T 'guitarget sheet' page 1
check "page: done" "$drove_st" 0
drive -T 'guitarget sheet' text 212
check "page: the second page is shown" "$drove" "second page"
drive -T 'guitarget sheet' onpage 1
check "onpage: the page shown" "$drove_st" 0
drive -t 1 -T 'guitarget sheet' onpage 0
check "onpage: another page fails after the wait" "$drove_st" 1
keep_shot guitarget-sheet
drive -T 'guitarget sheet' keys '{ESC}'
drive -T 'guitarget sheet' gone
check "keys: Escape ends the sheet" "$drove_st" 0

drive -T guitarget settext 101 ''
drive -T guitarget focus 101
drive -T guitarget keys 'Ab{ENTER}'
drive -T guitarget gone
check "keys: typed text, then Enter presses the default button" "$drove_st" 0
wait $target
check "target: what reached it" "$(reported)" \
    $'ready\npressed\npage 0\npage 1\nsheet closed\nsize 520 400\nok Ab'

timeout 120 wine "$ZQV_TOOLS/guitarget.exe" </dev/null >target.out 2>/dev/null &
target=$!
drive -T guitarget close
drive -T guitarget gone
wait $target
check "close: WM_CLOSE ends the dialog" "$(reported | tail -n 1)" "cancel "
check_summary
