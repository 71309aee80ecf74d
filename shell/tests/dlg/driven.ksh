# The dialogs of test_sh_dlg.sh as a script drives them; the test appends
# the dialogs this script loads from itself as embedded blocks.
#   sh driven.ksh RES MODULE BLOCKCAT
# Each step prints a line for the test to check; "stage NAME" lines in
# stages.txt tell the test where the script stands, and the script waits
# for the test's click on the button 1007 where the test checks windows.
self=$0 res=$1 module=$2 blockcat=$3

stage() { print -r -- "$1" >>stages.txt; }
report() { print -r -- "$*"; }
# try ARGS: "ARGS => status|first line of standard error" of dlg ARGS.
try() {
    dlg "$@" 2>err.txt
    s=$? e=
    [ -s err.txt ] && read -r e <err.txt
    e=${e#dlg: }
    e=${e#*driven.ksh [0-9]*: }
    print -r -- "$* => $s|$e"
}
# Waits for the test's click on 1007; moves and resizes queue events too.
await() {
    until dlg event m c && [ "$m $c" = "command 1007" ]; do :; done
}

dlg load -r h -x -1 -y -1 "$self" 101
report "load $? $h"
stage loaded
dlg event m c
report "click $? $m $c"
dlg event
report "nothing queued $?"
dlg event -t 500 m c
report "quiet $? $m [$c]"
stage quiet
dlg event m c
report "close button $? $m [$c]"
stage closed
dlg event m c
report "first $m $c"
dlg event m c
report "second $m $c"
dlg event m c
report "third $m $c"
limit=$((SECONDS + 20))
until dlg event || [ $SECONDS -gt $limit ]; do :; done
report "peek $?"
dlg event
report "peek again $?"
dlg event flush
report "flush $?"
dlg event
report "after flush $?"

# Window commands.
dlg setpos -x 10 -y 20 -w 420 -h 300
dlg settext Retitled
dlg settext -c 1005 Hello
dlg enabled -c 1004 0
dlg setfocus -c 1002
dlg cursor -p arrow WAIT
dlg cursor -a -p wait ARROW
dlg cursor -p arrow2 hourglass
dlg cursor -p wait2 wait
report "cursor $? $((arrow != 0 && wait != arrow && arrow2 == arrow && wait2 == wait))"
dlg getpos -x x -y y -w w -h ht
report "getpos $? $x $y $w $ht"
dlg getpos -c 1001 -x cx -y cy -w cw
report "control inside $(((cx > 0) && (cy > 0) && (cx + cw < w)))"
dlg font -h 24 -W 700 -f Arial fv
report "font $? $((fv != 0))"
dlg setfont -c 1005 -- "$fv"
dlg msg -c 1005 0x31 0 0 got
report "setfont $? $((got == fv))"
stage windowed
await
dlg font -d "$fv"
report "font delete $?"
dlg font -d "$fv"
report "font delete again $?"
dlg setpos -x -1 -y -1
dlg setpos -c 1001 -x -1 -y -1
stage centred
await

# The dispatcher's refusals and the handlers' failures.
try
try frob
try LOAD
try close -d 12
try close -d 0x3
try close -d 3x
# A refused -d still becomes the remembered dialog: 0 again.
dlg getpos -d 0
try settext -c 1003 x
try settext -c 12x y
try settext -c 4242 y
try setfocus
try getline -c 1002 r
try setpos -x 5
try load -Q a b
try event -t 5
try event a
try event -P m c
try font -d -C x 5
try font -c BOGUS v
try font -h 12x v
try cursor NOSUCH
try msg -c 1002 1x 0 0 r
try winhelp -C 5x file
try addcontrol -t Button -C 9x
try getpos -x 1bad
stage refusals

# Commands that hand the dialog thread a pointer, or need the events of
# the process that loaded the dialog.
(try addcontrol -t Button -C 2003)
(try event m c)
try event m c | { read -r line; print -r -- "$line"; }
(try busy 1)
(try close)
try addcontrol -t NoSuchClass -C 2002
try addcontrol -t Button -C 2001 -n Added -x 5 -y 150 -w 60 -h 20
try addcontrol -t ScrollBar -C 2004 -x 70 -y 150 -w 60 -h 16
try settext -c 2004 x
try busy 1
try busy 1
try settext x
stage busy
# While the test finds the busy dialog deaf, a quiet dialog's time-outs
# pass the time.
dlg load -r q "$res" 102
until [ -f busy.seen ]; do dlg event -d $q -t 200 m c; done
dlg close -d $q
try busy -d 0 0
try settext -c 1005 After
stage added
await

# Modal children and the table's limit.
dlg load -r c1 -m 0 "$res" 101
report "modal child $? $c1"
try event -d 0 m c
try close -d 0
try load -m 0 "$res" 101
try load -m 7 "$res" 101
n=2
while [ $n -lt 10 ]; do
    dlg load "$module" 101 || report "load $n failed"
    n=$((n + 1))
done
try load "$res" 101
n=9
while [ $n -gt 1 ]; do
    dlg close -d $n
    n=$((n - 1))
done
dlg close -d 1
report "child closed $?"
try settext -c 1005 Back
try load "$res" 103
try load "$res" 104
try load damaged.ksh 101
try load "$res" 999
try load "$res"x 101

# Pictures from this script's own blocks.
dlg load -r p "$self" 102
report "pictures $? $p"
dlg debug >debug.txt
while read -r line; do
    case $line in "Dialog Handle "[0-9]:|Resource*|Flags*|Class*|Graphic*) report "$line" ;; esac
done <debug.txt
stage pictures
dlg event -d "$p" m c
report "pictures done $m $c"
dlg close -d "$p"

# The co-process: quiet, then a line of its output.
"$blockcat" |&
echo_pid=$!
dlg event -d 0 -P -t 300 m c
report "coprocess quiet $? $m [$c]"
print -p hello
dlg event -d 0 -P -t 20000 m c
report "coprocess output $? $m [$c]"
read -p line
report "coprocess line $line"
kill $echo_pid
wait

# Live children: a timeout, then one child's end.
"$blockcat" |&
feeder=$!
exec 3<&p
n=0
while [ $n -lt 3 ]; do
    "$blockcat" <&3 >/dev/null &
    n=$((n + 1))
done
dlg event -d 0 -W -t 300 m c
report "children alive $? $m [$c]"
exec 3<&-
kill $feeder
dlg event -d 0 -W -t 20000 m c
report "a child ended $? $m [$c]"
wait

dlg busy -d 0 1
dlg close -d 0
report "busy dialog closed $?"
try close
