#!/usr/bin/env bash
# The content and layout sub-commands of dlg as scripts use them: a script
# of the shell (dlgctl/content.ksh) fills and reads the controls of
# dialogs loaded from a .res file and lays them out, while this test reads
# the controls back, clicks a column heading and resizes the dialog
# through the GUI driver under the rig.
source "$ZQV_SRC/tests/support/gui-test.sh"
here=$ZQV_SRC/shell/tests/dlgctl
cp "$ZQV_BUILD/shell/dlgctl/content.res" "$here/content.ksh" .

timeout 400 wine "$ZQV_TOOLS/wl.exe" -s content.st "$ZQV_BIN/sh.exe" content.ksh content.res \
    >content.raw 2>content.eraw </dev/null &
script=$!
# rect TITLE ID: the screen rectangle of the control (0: the dialog) in
# l t r b.  The dialog's frame is as wide on the left as on the right, so
# distances from the dialog's edges compare as distances from the client's.
rect() {
    drive -T "$1" rect "$2"
    read -r l t r b <<<"$drove"
}

# ---- contents ----------------------------------------------------------
wait_stage contents
drive -T Contents rows 1004
check "listbox: appended, inserted, after a row, tabs, replaced" "$drove" \
    $'z\nafter\nB1\nB2\na\nb\nc\np q'
drive -T Contents rows 1005
check "combo box: rows" "$drove" $'one\nhalf\ntwo'
drive -T Contents rows 1006
check "list view: rows and columns" "$drove" \
    $'bravo\t2\tsecond\ndelta\t4\tfourth\nalpha\t1\tfirst\ncharlie c\t3\tthird'
drive -T Contents text 1003
check "edit: the text set" "$drove" 'first\nsecond'
keep_shot dlgctl-contents
# The heading of column 1 (Size), then of column 0 (Name).
drive -T Contents heading 1006 1
check "heading: the driver clicks it" "$drove_st" 0
drive -T Contents rows 1006
check "list view: sorted by the clicked column" "$drove" \
    $'alpha\t1\tfirst\nbravo\t2\tsecond\ncharlie c\t3\tthird\ndelta\t4\tfourth'
drive -T Contents heading 1006 2
drive -T Contents rows 1006
check "list view: sorted by the third column" "$(cut -f3 <<<"$drove" | tr '\n' ' ')" \
    "first fourth second third "
drive -T Contents click 1009

# ---- layout ------------------------------------------------------------
wait_stage laid
rect Layout 0; dl=$l dt=$t dr=$r db=$b
rect Layout 2001; one=($l $t $r $b)
rect Layout 2002; two=($l $t $r $b)
rect Layout 2003; three=($l $t $r $b)
rect Layout 2004; edit=($l $t $r $b)
# 4 dialog units of the 8-point dialog font; the client edges come from
# the dialog's frame, which is the same on both sides.
check "layout: 2002 four units right of 2001, given before the rule placing 2001" \
    "$(( ${two[0]} - ${one[2]} > 0 && ${two[0]} - ${one[2]} < 12 ))" 1
# right(parent) -8 against left(parent) 6: two units (about 3 pixels) more.
more=$(( (dr - ${edit[2]}) - (${one[0]} - dl) ))
check "layout: the edit's right edge 8 units in, 2001's left edge 6 units in" \
    "$(( more >= 2 && more <= 5 ))" 1
check "layout: 2003 centred within 1 pixel" \
    "$(( $(gap $(( ${three[0]} - dl )) $(( dr - ${three[2]} ))) <= 1 ))" 1
inside=$(( dr - ${edit[2]} ))
keep_shot dlgctl-layout
drive -T Layout resize 520 360
rect Layout 0; dl=$l dr=$r
rect Layout 2003; three=($l $t $r $b)
rect Layout 2004; edit=($l $t $r $b)
check "layout: after a resize the edit keeps its distance from the right edge" \
    "$(( dr - ${edit[2]} ))" "$inside"
check "layout: after a resize 2003 is centred again" \
    "$(( $(gap $(( ${three[0]} - dl )) $(( dr - ${three[2]} ))) <= 1 ))" 1
drive -T Layout click 2008
wait_stage errors
drive -T Layout resize 300 240 200
check "layout: the driver's resize loop" "$drove_st" 0
touch stop.txt
wait_stage looped
check "layout: the dialog is still there after the resize loop" "$(drive -T Layout wait; echo $drove_st)" 0
drive -T Layout click 2009

wait $script
tr -d '\r' <content.raw >content.out
check "the script's status" "$(cat content.st)" 0x00000000
check "the script's steps" "$(cat content.out)" "$(cat "$here/content.want")"
check "the script's own messages" "$(tr -d '\r' <content.eraw | grep -v '^wine: Read access denied')" ""
check_summary
