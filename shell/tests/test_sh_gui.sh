#!/usr/bin/env bash
# The shell's windows: the error message box as a user meets it: sh on a console (a
# detached tmux pane, whose pane gives Wine a console) under the GUI rig,
# the box read back and dismissed by the driver.  -G, and standard error
# on a file, print the message instead.
source "$ZQV_SRC/tests/support/gui-test.sh"
console_panes gui
dir=$PWD
sh_exe=$ZQV_BIN/sh.exe

# on_console NAME COMMAND: COMMAND in a new tmux window; its exit status
# lands in NAME.done.
on_console() {
    local name=$1 command=$2
    rm -f "$dir/$name.done"
    if tmux -L "$sock" has-session 2>/dev/null; then
        tmux -L "$sock" new-window -d -t gui "$command; echo \$? >'$dir/$name.done'; sleep 30"
    else
        tmux -L "$sock" new-session -d -s gui -x 120 -y 30 "$command; echo \$? >'$dir/$name.done'; sleep 30"
    fi
}
wait_done() {
    local _
    for _ in $(seq 1 300); do
        [ -s "$dir/$1.done" ] && break
        sleep 0.1
    done
    cat "$dir/$1.done" 2>/dev/null
}

printf 'echo one\n\nif\n' >bad.ksh
badpath=$(windows_path bad.ksh)

on_console command "wine '$sh_exe' -o guierror -c 'if'"
drive -t 60 boxes
check "box: a syntax error in a -c string" "$drove" \
    $'caption: Korn Shell Error\ntext: \\nShell Error: syntax error: got EOF, expecting Command\\n\\n'
check "box: the shell's status after the box" "$(wait_done command)" 1

on_console script "wine '$sh_exe' -o guierror '$badpath'"
drive -t 60 -T 'Korn Shell Error' wait
keep_shot error-box
drive -t 60 boxes
check "box: the script's name and line above the error" "$drove" \
    $'caption: Korn Shell Error\ntext: Command '"$badpath"$', Line 3\\n\\nShell Error: syntax error: got EOF, expecting Command\\n\\n'
wait_done script >/dev/null

# An error in a function called from a function of a script: one line
# per named context, innermost first (a function's line is not known).
printf 'f() {\n  : ${nosuch?is not set}\n}\ng() { f; }\ng\necho never\n' >functions.ksh
fnpath=$(windows_path functions.ksh)
on_console functions "wine '$sh_exe' -o guierror '$fnpath'"
drive -t 60 boxes
check "box: the chain of functions called from a script" "$drove" \
    $'caption: Korn Shell Error\ntext: Command f\\nCommand g\\nCommand '"$fnpath"$', Line 5\\n\\nShell Error: is not set\\n\\n'
check "box: the script ends after the box" "$(wait_done functions)" 1

# A box would hold the shell until answered: once the shell has ended,
# one look is enough.
on_console suppressed "wine '$sh_exe' -G -o guierror -c 'if'"
check "-G: the shell's status" "$(wait_done suppressed)" 1
drive -t 1 boxes
check "-G: no box" "$drove_st" 1

on_console redirected "wine '$sh_exe' -o guierror -c 'if' 2>'$dir/err.txt'"
check "stderr on a file: the shell's status" "$(wait_done redirected)" 1
drive -t 1 boxes
check "stderr on a file: no box" "$drove_st" 1
check "stderr on a file: the message printed" "$(run_err_text err.txt)" \
    "syntax error: got EOF, expecting Command"

# Wine's console on a terminal has a window that is never visible: a
# hidden console shows the box even with guierror off.
on_console hidden "wine '$sh_exe' -c 'if'"
drive -t 60 boxes
check "guierror off, the console window hidden: the box" "$(head -n 1 <<<"$drove")" \
    "caption: Korn Shell Error"
wait_done hidden >/dev/null

# A console window in view (wineconsole's own, under the rig's desktop):
# the error typed into it goes to the console, not into a box.
timeout 90 wine wineconsole "$sh_exe" </dev/null >/dev/null 2>&1 &
console=$!
drive -t 30 -C WineConsoleClass wait
check "console in view: shown" "$drove_st" 0
drive -C WineConsoleClass keys 'if{ENTER}'
drive -t 8 boxes
check "console in view, guierror off: no box" "$drove_st" 1
keep_shot console-error
drive -C WineConsoleClass close
wait $console
# The About box and the property-sheet runner, shown by test_shell_gui.
gui_test=$ZQV_TESTS/test_shell_gui.exe
version_key='HKLM\SOFTWARE\Dalvane\Tamblet\CurrentVersion'
about_texts() {   # the product line and the version line, as the box shows them
    timeout 60 wine "$gui_test" about </dev/null >/dev/null 2>&1 &
    about=$!
    drive -t 30 -T 'About ZQV Tamblet' text 1062
    about_product=$drove
    drive -T 'About ZQV Tamblet' text 1063
    about_version=$drove
}
about_close() {
    drive -T 'About ZQV Tamblet' click 1
    drive -T 'About ZQV Tamblet' gone
    about_gone=$drove_st
    wait $about
}

about_texts
check "about: no registry key, the template's texts" "$about_product|$about_version" \
    "ZQV Korn Shell|Version 1.0"
about_close

wine reg add "$version_key" /v MajorVersion /t REG_DWORD /d 5 /f >/dev/null 2>&1
wine reg add "$version_key" /v MinorVersion /t REG_DWORD /d 1 /f >/dev/null 2>&1
wine reg add "$version_key" /v CSDVersion /t REG_SZ /d a /f >/dev/null 2>&1
wine reg add "$version_key" /v Description /t REG_SZ /d 'Seeded Product' /f >/dev/null 2>&1
about_texts
check "about: the seeded version and description" "$about_product|$about_version" \
    "Seeded Product|Version 5.1a"
# Centred over the desktop, the picture's frame inside the box.
drive -T 'About ZQV Tamblet' rect 0; read -r al at ar ab <<<"$drove"
drive -T 'About ZQV Tamblet' rect 1061; read -r pl pt pr pb <<<"$drove"
width=${GUI_RIG_DESKTOP%x*} height=${GUI_RIG_DESKTOP#*x}
check "about: centred on the desktop" "$(($(gap $al $((width - ar))) <= 2 && $(gap $at $((height - ab))) <= 2))" 1
check "about: the picture inside the box" "$((pl > al && pr < ar && pt > at && pb < ab))" 1
keep_shot about
about_close
check "about: OK ends the box" "$about_gone" 0

# Texts stored without a NUL that fill their whole room still end; a text
# too long for its room leaves the template's line.
wine reg add "$version_key" /v CSDVersion /t REG_BINARY /d 6263 /f >/dev/null 2>&1
wine reg add "$version_key" /v Description /t REG_BINARY /d "$(printf '41%.0s' $(seq 1 256))" /f \
    >/dev/null 2>&1
about_texts
check "about: unterminated values that fill their room" "${#about_product}|$about_version" \
    "256|Version 5.1bc"
about_close
wine reg add "$version_key" /v CSDVersion /t REG_BINARY /d 626364 /f >/dev/null 2>&1
wine reg add "$version_key" /v Description /t REG_BINARY /d "$(printf '41%.0s' $(seq 1 257))" /f \
    >/dev/null 2>&1
about_texts
check "about: values too long for their room" "$about_product|$about_version" \
    "ZQV Korn Shell|Version 1.0"
about_close
# String values (REG_SZ) stored without their NUL, filling their room.
wine "$gui_test" seed-bare </dev/null >/dev/null 2>&1
check "about: seeding strings without a NUL" "$?|$(wine reg query "$version_key" /v CSDVersion 2>/dev/null | tr -d '\r' | grep -o 'REG_SZ.*')" \
    "0|REG_SZ    xy"
about_texts
check "about: strings without a NUL end where their data ends" "$about_product|$about_version" \
    "$(printf 'D%.0s' $(seq 1 256))|Version 5.1xy"
about_close

timeout 60 wine "$gui_test" sheet </dev/null >sheet.out 2>&1 &
sheet=$!
drive -t 30 -T 'Sheet test' wait
check "sheet: shown" "$drove_st" 0
drive -t 1 -T Dialog wait
check "sheet: its host dialog is never shown" "$drove_st" 1
drive -T 'Sheet test' page 1
drive -T 'Sheet test' list
check "sheet: both pages built, each from its record" "$(grep -c $'^1063\t' <<<"$drove")" 2
keep_shot property-sheet
drive -T 'Sheet test' keys '{ESC}'
drive -T 'Sheet test' gone
wait $sheet
check "sheet: ran" "$(tr -d '\r' <sheet.out)" "result 0"

WINEDLLOVERRIDES="$WINEDLLOVERRIDES;comctl32=d" timeout 60 wine "$gui_test" sheet </dev/null >sheet.out 2>&1
check "sheet: without common controls" "$(tr -d '\r' <sheet.out)" \
    $'Operating system doesn\'t support property sheets\nresult 1'
check_summary
