# The window in the foreground before a dialog comes up gets the
# foreground back when that dialog ends.
#   sh foreground.ksh RES MODULE
stage() { print -r -- "$1" >>stages.txt; }
dlg load -r a -x 30 -y 40 "$1" 101
dlg load -r x "$1" 102
dlg load -r b "$2" MAIN
stage three
# The test brings the first dialog forward, then presses its button 1007.
until dlg event -d $a m c && [ "$m $c" = "command 1007" ]; do :; done
dlg close -d $b
stage closed
dlg event -d $x m c
dlg close -d $x
dlg close -d $a
print -r -- "done $m $c"
