#!/usr/bin/env bash
# Documents run through file associations registered with `wine reg add`:
# the command gets the short path for %1, the long one for %L, the
# arguments for %2 and %*; without an association the trace names the
# extension and the call fails with errno 11.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/script-check.sh"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

showargs=$(winpath "$ZQV_TOOLS/showargs.exe")
wine reg add 'HKCR\.zqvdoc' /ve /d zqvdocfile /f >/dev/null 2>&1
wine reg add 'HKCR\zqvdocfile\Shell\Open\Command' /ve /d "\"$showargs\" %1 \"%L\" %2 %*" /f >/dev/null 2>&1
wine reg add 'HKCR\.zqvtyped' /ve /d zqvnocommand /f >/dev/null 2>&1

doc="a long document name.zqvdoc"
: >"$doc"
here=$(winpath "$PWD")
proctool=$(winpath "$ZQV_TOOLS/proctool.exe")
printf '%s assoc "%s" one two' "$proctool" "$doc" >cmd.txt
wine "$ZQV_TOOLS/wl.exe" -s status -f cmd.txt >out.txt 2>err.txt
mapfile -t words < <(tr -d '\r' <out.txt)
check "association runs" "$(cat status)" 0x00000000
check "word count" "${words[0]:-}" 6
check "program" "${words[1]:-}" "[$showargs]"
short=${words[2]:-}
case "$short" in
    "[Z:\\"*"~"*".ZQV]") check "short path for %1" ok ok ;;
    *) check "short path for %1" "$short" "[<8.3 path of $here\\$doc>]" ;;
esac
check "long path for %L" "${words[3]:-}" "[$here\\$doc]"
check "%2" "${words[4]:-}" "[one]"
check "%*" "${words[5]:-} ${words[6]:-}" "[one] [two]"

DEBUGFTYPE=1 wine "$ZQV_TOOLS/wl.exe" -s status -E -e /dev/null "$ZQV_TOOLS/proctool.exe" assoc x.zqvnone >out.txt 2>err.txt
check "no association: errno" "$(tr -d '\r' <out.txt)" "assoc failed: errno 11"
check "no association: trace" "$(tr -d '\r' <err.txt)" "No association for \`.zqvnone'"

printf 'DEBUGFTYPE=1\n' >env.txt
wine "$ZQV_TOOLS/wl.exe" -s status -E -e env.txt "$ZQV_TOOLS/proctool.exe" assoc y.zqvtyped >out.txt 2>err.txt
check "no command: errno" "$(tr -d '\r' <out.txt)" "assoc failed: errno 11"
check "no command: trace" "$(tr -d '\r' <err.txt)" "No ftype for \`.zqvtyped'/\`zqvnocommand\\Shell\\Open\\Command'"

printf '%s assoc "%s"' "$proctool" "$doc" >cmd.txt
wine "$ZQV_TOOLS/wl.exe" -s status -E -e env.txt -f cmd.txt >out.txt 2>err.txt
mapfile -t trace < <(tr -d '\r' <err.txt)
check "trace: association" "${trace[0]:-}" "$doc: Association: zqvdocfile, Command: \"$showargs\" %1 \"%L\" %2 %*"
check "trace: first word" "${trace[2]:-}" "Arg 0: \`$showargs'"

wine reg delete 'HKCR\.zqvdoc' /f >/dev/null 2>&1
wine reg delete 'HKCR\zqvdocfile' /f >/dev/null 2>&1
wine reg delete 'HKCR\.zqvtyped' /f >/dev/null 2>&1
check_summary
