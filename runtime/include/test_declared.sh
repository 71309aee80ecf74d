#!/usr/bin/env bash
# Every function that the headers of runtime/include declare is defined in
# the runtime.  The C compiler lists the declarations it saw (-aux-info: one
# line per function, marked C for a declaration and F for a definition); a
# generated C++ program takes the address of each declared function that no
# header defines inline, and it must link against the runtime with the shell
# heap (which also has sbrk and brk).  Macros never reach the list: a
# function-like macro is not expanded where its name stands without "(".
# The checker's own cases add a header of their own to the runtime's.
set -u
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_BUILD/declared-link.env"

# declared_functions AUX: the names declared and not defined, one a line.
# The name is the first identifier followed by "(" that does not open a
# declarator such as "(*": "void (*handler (int)) (int)" declares handler.
declared_functions() {
    awk '
        match($0, /:[NO][CF] \*\/ /) {
            kind = substr($0, RSTART + 2, 1)
            decl = substr($0, RSTART + RLENGTH)
            if (!match(decl, /[A-Za-z_][A-Za-z0-9_]* *\([^*]/))
                next
            name = substr(decl, RSTART, RLENGTH); sub(/ *\(.*/, "", name)
            if (kind == "F") defined[name] = 1; else declared[name] = 1
        }
        END { for (n in declared) if (!(n in defined) && n != "main") print n }
    ' "$1" | sort
}

# check_headers DIR...: lists the undefined functions that the headers in
# the directories declare in missing.txt and the declared ones in
# declared.txt; status 0 when every one links, 1 when some do not link,
# 2 when the headers or the generated program do not even compile.
check_headers() {
    local dir includes=()
    : >headers.c
    for dir in "$@"; do
        includes+=(-isystem "$dir")
        (cd "$dir" && find . -name '*.h' | sed 's|^\./||' | sort) | sed 's/.*/#include <&>/' >>headers.c
    done
    : >missing.txt
    if ! $cc $common_flags -nostdinc "${includes[@]}" -fsyntax-only -aux-info aux.txt headers.c 2>compile.txt; then
        cat compile.txt
        return 2
    fi
    declared_functions aux.txt >declared.txt
    {
        cat headers.c
        echo 'typedef void (*any_function)(void);'
        echo 'extern "C" const any_function declared_functions[] = {'
        sed 's/.*/    (any_function)\&&,/' declared.txt
        echo '};'
        echo 'int main(int, char **, char **) { return 0; }'
    } >refs.cpp
    if ! $cxx $common_flags $cxx_flags -nostdinc "${includes[@]}" -c refs.cpp -o refs.o 2>compile.txt; then
        cat compile.txt
        return 2
    fi
    local libs=() lib
    for lib in $win32_libs; do
        libs+=("-l$lib")
    done
    if $cxx $link_flags -Wl,--subsystem,console -Wl,-e,_console_program_entry refs.o \
            -Wl,--start-group "$runtime_lib" "$shell_heap_lib" "$format_lib" -Wl,--end-group "${libs[@]}" -lgcc \
            -o refs.exe 2>link.txt; then
        return 0
    fi
    # A C++ name (a declaration outside extern "C") comes with its argument types.
    grep -o "undefined reference to \`[^']*'" link.txt | sed "s/.*\`//; s/'\$//; s/(.*//" | sort -u >missing.txt
    [ -s missing.txt ] || cat link.txt
    return 1
}

verdict() {   # the status and the missing names, on one line
    echo "$1 $(tr '\n' ' ' <missing.txt | sed 's/ $//')"
}

# The runtime's own headers.  The list must hold what they declare, from
# every header folder and of every shape, and nothing that a header defines.
check_headers "$ZQV_SRC/runtime/include"
check "runtime headers: all defined" "$(verdict $?)" "0 "
for name in stat getpid assert_failed signal glob rename error_report sid_table_add getc; do
    check "runtime headers: $name listed" "$(grep -cx "$name" declared.txt)" 1
done
for name in stream_getc stream_putc main assert offsetof va_start; do
    check "runtime headers: $name not listed" "$(grep -cx "$name" declared.txt)" 0
done
check "runtime headers: a whole list" "$([ "$(wc -l <declared.txt)" -gt 300 ] && echo yes)" yes

# The checker's own cases: a header beside the runtime's.
mkdir -p extra
cases=(
    # name | header text | status and the names that do not link
    "a declaration nothing defines|int declared_nowhere(int);\nvoid (*handler_nowhere(int))(int);\nint strlen_count(void);|1 declared_nowhere handler_nowhere strlen_count"
    "macros and inline definitions|#define macro_only(x) ((x) + 1)\n#define OBJECT_ONLY 3\nstatic inline int defined_inline(int x) { return x; }\nunsigned strlen(const char *s);\n#define strlen(s) macro_only(0)\n#define getpid() 0|0 "
    "a macro over a name nothing defines|int hidden_nowhere(int);\n#define hidden_nowhere(x) (x)|1 hidden_nowhere"
    "a header that does not compile|int broken(|2 "
)
for c in "${cases[@]}"; do
    IFS='|' read -r name text want <<<"$c"
    printf '%b\n' "$text" >extra/fixture.h
    check_headers "$ZQV_SRC/runtime/include" "$PWD/extra"
    check "$name" "$(verdict $?)" "$want"
done
check_summary
