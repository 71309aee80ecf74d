#!/usr/bin/env bash
# A catalogue made by make_catalogue.py from a message source is read back by
# the runtime: test_message looks the messages up and prints them.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
here="$ZQV_SRC/runtime/message"
python3 "$here/testdata/make_catalogue.py" "$here/testdata/fr.msg" fr.cat || { echo "0 passed, 1 failed"; exit 1; }
pass=0 fail=0
check() {   # set number default want
    wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_TESTS/test_message.exe" lookup ./fr.cat "$1" "$2" "$3" >out.txt 2>/dev/null
    got=$(tr -d '\r' <out.txt)
    if [ "$got" = "$4" ] && [ "$(cat status)" = 0x00000000 ]; then
        pass=$((pass + 1))
    else
        fail=$((fail + 1))
        echo "FAIL: set $1 message $2: got [$got], want [$4]"
    fi
}
check 1 807 dflt "erreur de syntaxe"
check 1 4029 dflt "nom trop long"
check 1 613 dflt "%s : option inconnue %c%c"
check 1 808 dflt "dflt"
check 2 807 dflt "dflt"
check 3 1 dflt "$(printf 'troisi\x8ame ensemble')"
echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
