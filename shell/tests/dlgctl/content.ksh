# Driven by test_sh_dlgctl.sh:  sh content.ksh RES
# Prints a line per step; "stage NAME" lines in stages.txt tell the test
# where the script stands, and at each stage the script waits for the
# test's click on the dialog's Next button.
res=$1

stage() { print -r -- "$1" >>stages.txt; }
report() { print -r -- "$*"; }
# try ARGS: "status|first line of standard error" of dlg ARGS.
try() {
    dlg "$@" 2>err.txt
    s=$? e=
    [ -s err.txt ] && read -r e <err.txt
    e=${e#dlg: }
    e=${e#*content.ksh [0-9]*: }
    e=${e#dlg: }
    print -r -- "$s|$e"
}
# The lines of err.txt without the shell's prefix.
messages() {
    while read -r e; do
        e=${e#dlg: }
        e=${e#*content.ksh [0-9]*: }
        report "  ${e#dlg: }"
    done <err.txt
}
# Waits for the click on button $1; other events (resizes) pass by.
next() {
    while dlg event -d "$h" m c; do
        print -r -- "$m $c" >>events.txt
        [ "$m $c" = "command $1" ] && return 0
    done
    report "event failed $?"
}

dlg load -r h "$res" 301
report "load $?"
# List box: appended in order, inserted in reverse, after a row, tabs.
dlg addtext -c 1004 a b c
dlg inserttext -c 1004 x y z
dlg addtext -c 1004 -i 0 after
dlg addtext -c 1004 "p	q"
report "listbox setcursel past the end $(try setcursel -c 1004 -i 99)"
report "listbox setcursel -1 $(try setcursel -c 1004 -i -1)"
report "listbox replacerow without a selection $(try replacerow -c 1004 r)"
dlg setcursel -c 1004 -i 2
dlg getcursel -c 1004 sel
report "listbox getcursel $sel"
dlg replacerow -c 1004 B1 B2
dlg gettext -c 1004 -i 3 row
report "listbox gettext -i 3 $? $row"
report "listbox gettext without -i $(try gettext -c 1004 row)"
# Combo box.
dlg addtext -c 1005 one two
dlg inserttext -c 1005 -i 1 half
dlg gettext -c 1005 -i 1 row
report "combo gettext -i 1 $? $row"
# List view: columns, rows, cells.
dlg columns -c 1006 Name 70 Size 50 Kind 60
dlg addtext -c 1006 delta 4 fourth
dlg addtext -c 1006 alpha 1 first
dlg addtext -c 1006 "charlie	c" 3 third
dlg inserttext -c 1006 -i 0 bravo 2 second
dlg gettext -c 1006 -i 2 n s k
report "listview gettext -i 2 $? $n|$s|$k"
report "listview gettext without -i $(try gettext -c 1006 n)"
report "listview replacerow past the rows $(try replacerow -c 1006 -i 9 x)"
# The first stage of a pipeline is another process.
try addtext -c 1006 sub | while read -r line; do report "listview from a pipeline $line"; done
# Buttons and edit.
report "isbuttonchecked on a push button $(try isbuttonchecked -c 1002 st)"
dlg checkbutton -c 1001 1
dlg isbuttonchecked -c 1001 st
report "checkbutton then isbuttonchecked $st"
dlg settext -c 1003 "first
second"
dlg getline -c 1003 -i 1 line
report "getline -i 1 $? $line"
dlg readonly -c 1003 yes
report "readonly maybe $(try readonly -c 1003 maybe)"
dlg gettext title
report "gettext of the dialog $title"
stage contents
next 1009
dlg close
report "close $?"

dlg load -r h "$res" 302
report "load $?"
# Any order, and re-applied on a resize.
dlg layout "move left(2002) right(2001) 4" "move left(2001) left(parent) 6" \
    "stretch right(2004) right(parent) -8" "hcenter group(2003,2003) child(parent)"
report "layout $?"
stage laid
next 2008
for rule in "stretch widthof(2003,50) width(parent)" "move left(2999) left(parent)" \
    "move lefty(1) left(2)" "move left(2001) right(2002)|move left(2002) right(2001)" \
    "move left(2001) group(2002,2003)" "move left(2001) child(2002)" \
    "move child(2001) left(parent)"; do
    IFS='|'
    set -A rules $rule
    IFS=' 	
'
    dlg layout "${rules[@]}" 2>err.txt
    report "layout error $?"
    messages
done
dlg layout 2>err.txt
report "layout without rules $?"
messages
stage errors
# The test resizes the dialog again and again meanwhile.
i=0 failed=0 limit=$((SECONDS + 300))
while [ ! -f stop.txt ] && [ $SECONDS -lt $limit ]; do
    dlg layout "stretch right(2004) right(parent) -8" "hcenter group(2001,2003) child(parent)" ||
        failed=$((failed + 1))
    i=$((i + 1))
done
report "layout under resizes: $failed failed, more than 10 runs $((i > 10))"
dlg layout "stretch right(2004) right(parent) -8"
stage looped
next 2009
dlg close
report "close $?"
