# Sourced by script tests that start the system's programs (after
# script-check.sh): `run` starts one program as the script says, `run_cases`
# runs a file of black-box cases (the format is in README.md beside this).
# Programs run through wl.exe, which reports the full 32-bit exit code.

# A program operand: a name in ZQV_BIN ("cksum"), or a path ("./sum.exe").
run_program_path() {
    case $1 in
        '') ;;
        */*) printf '%s' "$1" ;;
        *) printf '%s' "$ZQV_BIN/$1.exe" ;;
    esac
}

# The standard error text of FILE: NUL bytes dropped, CR LF folded, and
# without Wine's own note when the user cannot read the device under Z:
# (docs/platform.md), which no program of ours wrote.
run_err_text() {
    tr -d '\0' <"$1" | sed 's/\r$//' | grep -v '^wine: Read access denied for device'
}

# run PROGRAM INPUT ARGS...: the program with the arguments (bash words, as
# Wine passes them) and standard input from the file INPUT.  Leaves out.raw
# and err.raw as written, and sets out (CR LF folded to LF, final newlines
# and NUL bytes dropped), out_all (the same with its final newlines kept),
# err (as run_err_text gives it, final newlines dropped) and st (the exit
# code, "0x%08x"; "none" when the program was stopped after RUN_TIMEOUT
# seconds, 60, or did not start).  RUN_ENV, when set, names a file of
# NAME=value lines that replace or add environment entries.
run() {
    local prog input=$2
    prog=$(run_program_path "$1")
    shift 2
    local envopt=()
    [ -n "${RUN_ENV:-}" ] && envopt=(-E -e "$RUN_ENV")
    rm -f status
    timeout "${RUN_TIMEOUT:-60}" wine "$ZQV_TOOLS/wl.exe" -s status "${envopt[@]}" "$prog" "$@" \
        <"$input" >out.raw 2>err.raw
    out_all=$(tr -d '\0' <out.raw | sed 's/\r$//'; printf _)
    out_all=${out_all%_}
    out=$(printf '%s' "$out_all")
    err=$(run_err_text err.raw)
    st=$(cat status 2>/dev/null || echo none)
}

# The Windows form of a path for a literal command line: Wine shows the
# Linux root as drive Z:.
run_windows_path() {
    local p=$1
    [ "${p#/}" != "$p" ] && p="Z:$p"
    printf '%s' "${p//\//\\}"
}

# The text of an in, out or file line: printf's %b escapes, then a newline
# unless the text ends its output with \c.
run_case_text() {
    local piece
    piece=$(printf '%b\n_' "$1")
    [[ $piece == *$'\n_' ]] && piece=${piece%_}
    printf '%s' "$piece"
}

# A case file's problem: counted as a failed check, with its place.
run_cases_error() {   # file line message
    check "$1:$2: $3" bad good
}

# Runs the case collected so far (the run_case_* variables) and checks its
# standard output, standard error and exit status.
run_case_finish() {
    [ -z "$run_case_name" ] && return 0
    local name=$run_case_name prog
    prog=$(run_program_path "${run_case_prog:-$run_cases_default}")
    if [ -z "$prog" ]; then
        run_cases_error "$run_cases_file" "$run_case_line" "case \"$name\" names no program"
        return 0
    fi
    printf '"%s"%s\n' "$(run_windows_path "$prog")" "${run_case_args:+ $run_case_args}" > case.cmd
    local envopt=()
    [ -n "$run_case_env" ] && { printf '%s' "$run_case_env" > case.env; envopt=(-E -e case.env); }
    local input=case.in
    if [ -n "$run_case_stdin" ]; then
        input=$run_case_stdin
    else
        printf '%s' "$run_case_in" > case.in
    fi
    printf '%s' "$run_case_out" > case.want
    rm -f status
    if [ -n "${RUN_STDIN_PIPE:-}" ]; then
        cat "$input" | timeout "${RUN_TIMEOUT:-60}" wine "$ZQV_TOOLS/wl.exe" -s status "${envopt[@]}" \
            -f case.cmd >out.raw 2>err.raw
    else
        timeout "${RUN_TIMEOUT:-60}" wine "$ZQV_TOOLS/wl.exe" -s status "${envopt[@]}" -f case.cmd \
            <"$input" >out.raw 2>err.raw
    fi
    local st
    st=$(cat status 2>/dev/null || echo "none (timed out or not started)")
    sed 's/\r$//' out.raw > case.got
    if cmp -s case.got case.want; then
        check "$name: stdout" same same
    else
        check "$name: stdout" "$(cat -A case.got)" "$(cat -A case.want)"
    fi
    local err pattern
    err=$(run_err_text err.raw)
    if [ ${#run_case_err[@]} = 0 ]; then
        check "$name: stderr" "$err" ""
    else
        for pattern in "${run_case_err[@]}"; do
            if [[ $err =~ $pattern ]]; then
                check "$name: stderr" matches matches
            else
                check "$name: stderr" "$err" "text matching /$pattern/"
            fi
        done
    fi
    check "$name: status" "$st" "$run_case_status"
    [ -n "${RUN_CASE_AFTER:-}" ] && "$RUN_CASE_AFTER" "$name"
    run_case_name=
}

# run_cases FILE [PROGRAM]: every case of FILE, in the current directory;
# PROGRAM is the program of the cases that name none.  RUN_CASE_AFTER, when
# set, is a command given each case's name after its checks (checks of
# the script's own on what a case leaves behind).  With RUN_STDIN_PIPE set,
# standard input comes through a pipe instead of straight from the file.
run_cases() {
    run_cases_file=$1 run_cases_default=${2:-}
    if [ ! -r "$run_cases_file" ]; then
        run_cases_error "$run_cases_file" 0 "no such case file"
        return 0
    fi
    run_case_name=
    local line key text n=0
    # The file on descriptor 3: nothing a case starts reads it by mistake.
    while IFS= read -r -u 3 line || [ -n "$line" ]; do
        n=$((n + 1))
        line=${line%$'\r'}
        key=${line%% *}
        if [ "$key" = "$line" ]; then text=; else text=${line#* }; fi
        case $key in
            ''|'#'*) continue ;;
            case)
                run_case_finish
                if [ -z "$text" ]; then
                    run_cases_error "$run_cases_file" $n "a case needs a name"
                    continue
                fi
                run_case_name=$text run_case_line=$n run_case_prog= run_case_args=
                run_case_env= run_case_stdin= run_case_in= run_case_out= run_case_err=()
                run_case_status=0x00000000
                continue ;;
        esac
        if [ -z "$run_case_name" ]; then
            run_cases_error "$run_cases_file" $n "\"$key\" outside a case"
            continue
        fi
        case $key in
            prog) run_case_prog=$text ;;
            args) run_case_args=${run_case_args:+$run_case_args }$text ;;
            env)
                if [[ $text != ?*=* ]]; then
                    run_cases_error "$run_cases_file" $n "env wants NAME=value"
                    continue
                fi
                run_case_env+=$text$'\n' ;;
            file)
                local fname=${text%% *}
                if [ -z "$fname" ]; then
                    run_cases_error "$run_cases_file" $n "file wants a name"
                    continue
                fi
                mkdir -p "$(dirname "$fname")"
                if [ "$fname" = "$text" ]; then
                    : > "$fname"
                else
                    run_case_text "${text#* }" > "$fname"
                fi ;;
            stdin) run_case_stdin=$text ;;
            in) run_case_in+=$(run_case_text "$text"; printf _); run_case_in=${run_case_in%_} ;;
            out) run_case_out+=$(run_case_text "$text"; printf _); run_case_out=${run_case_out%_} ;;
            err) run_case_err+=("$text") ;;
            status)
                if [[ $text =~ ^(0[xX][0-9a-fA-F]{1,8}|[0-9]{1,10})$ ]]; then
                    run_case_status=$(printf '0x%08x' "$((text))")
                else
                    run_cases_error "$run_cases_file" $n "status wants a number, not \"$text\""
                fi ;;
            *) run_cases_error "$run_cases_file" $n "unknown keyword \"$key\"" ;;
        esac
    done 3< "$run_cases_file"
    run_case_finish
}
