#!/usr/bin/env bash
# gvar as a user meets it: an interactive sh (commands from a file, so
# that definitions reach the history file) shows the "Korn Shell
# Variables" sheet under the GUI rig; the driver works each page, and what
# typeset, alias and typeset -f print afterwards shows the shell's state.
source "$ZQV_SRC/tests/support/gui-test.sh"
sheet='Korn Shell Variables'

shown=$(printf 'C:\\dir%03d;' $(seq 1 40))      # 400 characters as the shell keeps them
long=${shown//\\/\\\\}                             # and inside the script's double quotes
long2=$(printf 'v%04d' $(seq 1 70))              # 350 characters
# Section markers split the shell's output: one section per gvar run.
cat >in.ksh <<IN
export EXPV=exported
readonly ROV=fixed
plain=value
keep=kept
expr='2 +'
integer num=7
arr[3]=three
arr2[0]=zero; arr2[1]=one
PATH="\$PATH;$long"; before=\$PATH
set -- first 'second word'
f() { echo in f; }
set -o nolog
g() { :; }
set +o nolog
alias ll='ls -l'
gvar; echo "=== variables \$?"; typeset; echo "plain=\${plain-unset} \${#PATH} \${#before}"; [ "\$PATH" = "\$before" ] && echo "PATH kept"
gvar; echo "=== add"; typeset; echo "NEWV=\$NEWV FW=[\$FW] EXPV=\$EXPV"
gvar; echo "=== pages"; typeset -f; alias
IN
HISTFILE=$(windows_path histfile) timeout 600 wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_BIN/sh.exe" -i \
    <in.ksh >out.raw 2>err.raw &
shell=$!

# rows ID: the rows of a list of the sheet; row_of ID NAME: the place of
# the row whose first column is NAME (-1 when there is none).
rows() { drive -T "$sheet" rows "$1"; printf '%s' "$drove"; }
row_of() { rows "$1" | awk -F'\t' -v n="$2" '$1 == n { print NR - 1; f = 1; exit } END { if (!f) print -1 }'; }
present() { [ "$(row_of "$1" "$2")" != -1 ] && echo yes || echo no; }
# wait_output TEXT: until the shell has written a line beginning with
# TEXT (the next sheet may then be looked for); waited is yes or no.
wait_output() {
    local _
    waited=no
    for _ in $(seq 1 300); do
        tr -d '\r' <out.raw | grep -q "^$1" && { waited=yes; return; }
        sleep 0.1
    done
}
has_row() { rows "$1" | grep -qx "$2" && echo yes || echo no; }

# ---------------------------------------------------------------- the Variables page
drive -t 120 -T "$sheet" wait
check "variables: the sheet is shown" "$drove_st" 0
check "variables: a value by its name" "$(has_row 1000 $'EXPV\texported')" yes
check "variables: an integer's value" "$(has_row 1000 $'num\t7')" yes
check "variables: an array by its element 0" "$(has_row 1000 $'arr2\tzero')" yes
check "variables: an array without element 0 left out" "$(row_of 1000 arr)" -1
check "variables: a long value whole" "$(rows 1000 | grep "^PATH	" | grep -c -F "$shown")" 1
keep_shot gvar-variables
# The list inside the page, the three buttons below it in a row.
drive -T "$sheet" rect 1000; read -r vl vt vr vb <<<"$drove"
drive -T "$sheet" rect 1001; read -r al at ar ab <<<"$drove"
drive -T "$sheet" rect 1002; read -r rl rt rr rb <<<"$drove"
drive -T "$sheet" rect 1003; read -r el et er eb <<<"$drove"
check "variables: the buttons below the list, in a row, inside its width" \
    "$((at > vb && rt == at && et == at && al > vl && ar < rl && rr < el && er < vr))" 1
drive -T "$sheet" click 1004
check "filter exported: exported shown" "$(present 1000 EXPV)" yes
check "filter exported: plain left out" "$(row_of 1000 plain)" -1
drive -T "$sheet" click 1005
check "filter read-only: only read-only" "$(rows 1000 | cut -f1 | grep -c -v -x -e ROV -e PPID -e ERRNO -e LINENO)" 0
drive -T "$sheet" click 1007
check "filter all: plain back" "$(present 1000 plain)" yes

drive -T "$sheet" select 1000 "$(row_of 1000 ROV)"
drive -T "$sheet" click 1003
drive -t 30 boxes
check "edit read-only: refused" "$drove" \
    $'caption: Readonly Environment Variable\ntext: Variable is readonly, you may not modify it.'
drive -T "$sheet" click 1002
check "remove read-only: the row stays" "$(present 1000 ROV)" yes
drive -T "$sheet" select 1000 "$(row_of 1000 plain)"
drive -T "$sheet" click 1002
check "remove: the row goes" "$(row_of 1000 plain)" -1

drive -T "$sheet" select 1000 "$(row_of 1000 PATH)"
drive -T "$sheet" click 1003
edit='Modify Environment Variable'
drive -t 30 -T "$edit" text 1009
check "edit: the whole value in the field" "$(grep -c -F "$shown" <<<"$drove")" 1
keep_shot gvar-edit-value
drive -T "$edit" click 1
drive -t 30 -T "$edit" gone
drive -T "$sheet" select 1000 "$(row_of 1000 keep)"
drive -T "$sheet" click 1003
drive -t 30 -T "$edit" settext 1009 "$long2"
drive -T "$edit" click 1
drive -t 30 -T "$edit" gone
check "edit: the new value listed" "$(has_row 1000 "keep	$long2")" yes
# Integer on for a value that is no arithmetic expression: the error, and
# the sheet stays.
drive -T "$sheet" select 1000 "$(row_of 1000 expr)"
drive -T "$sheet" click 1003
drive -t 30 -T "$edit" page 1
drive -T "$edit" click 1015
drive -T "$edit" click 1
drive -t 2 -T "$edit" wait
check "attributes: integer on a value that is no expression keeps the sheet" "$drove_st" 0
drive -T "$edit" click 2
drive -t 30 -T "$edit" gone
drive -T "$sheet" colclick 1000 0
check "variables: sorted by name" "$(rows 1000 | cut -f1 | tr a-z A-Z | LC_ALL=C sort -c 2>&1 && echo sorted)" sorted
drive -T "$sheet" click 1
wait_output "=== variables"
check "variables: Close ends the sheet" "$waited" yes


# ---------------------------------------------------------------- Add and the checks
add='Add Environment Variable'
drive -t 60 -T "$sheet" click 1001
drive -t 30 -T "$add" wait
check "add: the edit sheet" "$drove_st" 0
# name_refused NAME: the name typed, OK pressed; the box that comes.
name_refused() {
    drive -T "$add" settext 1008 "$1"
    drive -T "$add" click 1
    drive -t 30 boxes "${@:2}"
    printf '%s' "$drove"
}
check "add: an empty name" "$(name_refused '')" $'caption: Variable Name
text: Please fill in the variable name'
check "add: an array element" "$(name_refused 'arr[1]')" $'caption: Variable Name
text: You may not set array variables.'
check "add: not an identifier" "$(name_refused '1abc')" $'caption: Variable Name
text: Invalid variable name'
check "add: a special parameter" "$(name_refused '?')" $'caption: Variable Name
text: Invalid variable name'
check "add: an expansion is no name" "$(name_refused '$(echo x)')" $'caption: Variable Name
text: Invalid variable name'
check "add: a taken name asks, No keeps the page" "$(name_refused 'EXPV' -b 7)" \
    $'caption: Variable Name\ntext: Variable already exists.  Do you want to overwrite?'
drive -T "$add" wait
check "add: still open after the refusals" "$drove_st" 0
drive -T "$add" settext 1008 NEWV
drive -T "$add" settext 1009 42
drive -T "$add" page 1
drive -T "$add" click 1015     # Integer Base
drive -T "$add" settext 1016 37
drive -T "$add" click 1013     # Export
keep_shot gvar-attributes
drive -T "$add" click 1
drive -t 30 boxes
check "attributes: base 37 refused" "$drove" $'caption: Bad Base\ntext: Base must be an unsigned integer between 2 and 36'
drive -T "$add" settext 1016 16
drive -T "$add" click 1
drive -t 30 -T "$add" gone
check "add: OK ends the edit sheet" "$drove_st" 0
check "add: the new variable listed" "$(has_row 1000 $'NEWV\t16#2a')" yes

# A second variable: Left with an empty width is width 0; 256 is refused.
drive -T "$sheet" click 1001
drive -t 30 -T "$add" settext 1008 FW
drive -T "$add" settext 1009 '  abc'
drive -T "$add" page 1
drive -T "$add" click 1005     # Left
drive -T "$add" click 1020     # Upper
drive -T "$add" settext 1012 256
drive -T "$add" click 1
drive -t 30 boxes
check "attributes: width 256 refused" "$drove" \
    $'caption: Bad Field Width\ntext: Field width must be an unsigned integer between 0 and 255'
drive -T "$add" settext 1012 ''
drive -T "$add" click 1
drive -t 30 -T "$add" gone
# A taken name, Yes: the value goes to that variable.
drive -T "$sheet" click 1001
drive -t 30 -T "$add" settext 1009 overwritten
check "add: a taken name, Yes" "$(name_refused EXPV -b 6)" \
    $'caption: Variable Name\ntext: Variable already exists.  Do you want to overwrite?'
drive -t 30 -T "$add" gone
check "add: the taken variable overwritten" "$(has_row 1000 $'EXPV\toverwritten')" yes
# A read-only one, its value left as it is: its attributes ask first, and
# No changes nothing.
drive -T "$sheet" click 1001
drive -t 30 -T "$add" settext 1008 ROV
drive -T "$add" settext 1009 fixed
drive -T "$add" page 1
drive -t 30 boxes -b 6
drive -t 30 -T "$add" onpage 1
drive -T "$add" click 1013     # Export
drive -T "$add" click 1
drive -t 30 boxes -b 7
check "attributes: a read-only variable asks" "$drove" \
    $'caption: Readonly Environment Variable\ntext: Variable is readonly. Are you sure you want to modify it\'s attributes?'
drive -t 30 -T "$add" gone
check "attributes: No accepts" "$drove_st" 0
drive -T "$sheet" click 1
wait_output "=== add"

# ---------------------------------------------------------------- the other pages
drive -t 60 -T "$sheet" page 1
drive -T "$sheet" rows 1031
check "positional: one row per parameter" "$drove" $'1\tfirst\n2\tsecond word'
keep_shot gvar-positional
drive -T "$sheet" page 2
check "functions: listed" "$(rows 1032 | sort | tr '\n' ' ')" "f g "
keep_shot gvar-functions
drive -T "$sheet" select 1032 "$(rows 1032 | grep -n -x f | cut -d: -f1 | awk '{ print $1 - 1 }')"
drive -T "$sheet" click 1035
drive -t 30 -T 'View Function' text 1036
check "functions: View shows the definition" "$drove" 'f() { echo in f; }\n'
keep_shot gvar-function
drive -T 'View Function' click 1
drive -t 30 -T 'View Function' gone
drive -T "$sheet" select 1032 "$(rows 1032 | grep -n -x g | cut -d: -f1 | awk '{ print $1 - 1 }')"
drive -T "$sheet" click 1035
drive -t 30 boxes
check "functions: no text under nolog" "$drove" $'caption: Edit Function\ntext: Cannot view/edit this function.'
drive -T "$sheet" click 1034
check "functions: Remove" "$(rows 1032)" f

drive -T "$sheet" page 3
check "aliases: listed with their texts" "$(has_row 1023 $'ll\tls -l')" yes
keep_shot gvar-aliases
alias_box='Add Alias'
drive -T "$sheet" click 1024
drive -t 30 -T "$alias_box" wait
# alias_refused NAME: the box OK gives for that name.
alias_refused() {
    drive -T "$alias_box" settext 1028 "$1"
    drive -T "$alias_box" click 1
    drive -t 30 boxes
    printf '%s' "$drove"
}
check "alias: a taken name" "$(alias_refused ll)" $'caption: Add Alias\ntext: Alias already exists'
for bad in '' 'a b' 'a;b' 'a=b' 'a/b' 'a$b'; do
    check "alias: the name \"$bad\" refused" "$(alias_refused "$bad")" $'caption: Add Alias\ntext: Invalid alias name'
done
drive -T "$alias_box" settext 1028 nw
drive -T "$alias_box" settext 1027 "echo $long2"
keep_shot gvar-alias
drive -T "$alias_box" click 1
drive -t 30 -T "$alias_box" gone
check "alias: added" "$(has_row 1023 "nw	echo $long2")" yes
drive -T "$sheet" select 1023 "$(row_of 1023 ll)"
drive -T "$sheet" click 1026
drive -t 30 -T 'Modify Alias' settext 1027 'ls -al'
drive -T 'Modify Alias' click 1
drive -t 30 -T 'Modify Alias' gone
check "alias: edited" "$(has_row 1023 $'ll\tls -al')" yes
drive -T "$sheet" select 1023 "$(row_of 1023 stop)"
drive -T "$sheet" click 1025
check "alias: removed" "$(row_of 1023 stop)" -1
drive -T "$sheet" colclick 1023 1
check "alias: sorted by the alias texts" "$(rows 1023 | cut -f2 | head -n 3 | tr '\n' '|')" \
    "alias -t|echo $long2|fc -l|"
drive -T "$sheet" click 1
drive -t 30 -T "$sheet" gone

wait $shell
check "the shell's status" "$(tr -d '\r' <status)" 0x00000000
out=$(tr -d '\r' <out.raw)
section() { awk -v s="=== $1" '$0 ~ /^=== / { on = index($0, s) == 1; if (on) print; next } on' <<<"$out"; }
check "variables: gvar's status" "$(section variables | head -n 1)" "=== variables 0"
check "variables: removed" "$(section variables | grep -c '^plain=unset ')" 1
check "variables: PATH kept whole by Edit and OK" "$(section variables | grep -c -x 'PATH kept')" 1
check "variables: the read-only variable stays" "$(section variables | grep -c -x -- '-r ROV')" 1
check "variables: a refused integer leaves the variable as it was" "$(section variables | grep -c ' expr$')" 0
check "add: typeset shows the attributes" "$(section add | grep -E ' (NEWV|FW)$')" $'-uL FW\n-ix NEWV'
check "add: No left the read-only variable unexported" "$(section add | grep -E ' ROV$')" "-r ROV"
check "add: the values" "$(section add | grep '^NEWV=')" "NEWV=16#2a FW=[ABC] EXPV=overwritten"
check "pages: the function removed, the other kept" "$(section pages | grep -c -E '^(f|g)\(\)')" 1
check "pages: the aliases" "$(section pages | grep -E '^(ll|nw|stop)=' | sort)" "ll=\"ls -al\"
nw=\"echo $long2\""
check "errors: the read-only removal reported" "$(tr -d '\r' <err.raw | grep -c 'gvar: ROV: readonly variable')" 1
check "errors: the expression reported" "$(tr -d '\r' <err.raw | grep -c '^gvar: .*"2 +"')" 1
check_summary
