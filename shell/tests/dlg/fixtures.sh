# Sourced by test_sh_dlg.sh: reading resources out of a .res file and
# writing them into a .ksh script as the shell's embedded blocks.

# res_resource FILE TYPE NAME OUT: the data of the entry whose type and
# name are these ordinals into OUT; status 1 when there is none.
res_resource() {
    local -a b
    mapfile -t b < <(od -An -v -tu1 -w1 "$1" | tr -d ' ')
    local pos=0 n=${#b[@]} data head at type name
    while ((pos + 8 <= n)); do
        data=$((b[pos] | b[pos + 1] << 8 | b[pos + 2] << 16 | b[pos + 3] << 24))
        head=$((b[pos + 4] | b[pos + 5] << 8 | b[pos + 6] << 16 | b[pos + 7] << 24))
        at=$((pos + 8))
        type=-1 name=-1
        if ((b[at] == 255 && b[at + 1] == 255)); then
            type=$((b[at + 2] | b[at + 3] << 8))
            at=$((at + 4))
            if ((b[at] == 255 && b[at + 1] == 255)); then
                name=$((b[at + 2] | b[at + 3] << 8))
            fi
        fi
        if ((type == $2 && name == $3)); then
            dd if="$1" of="$4" bs=1 skip=$((pos + head)) count=$data status=none
            return 0
        fi
        pos=$(((pos + head + data + 3) / 4 * 4))
    done
    return 1
}

# uu_lines FILE: the file's bytes as data lines of an embedded block, 45
# bytes a line, a zero value written as a grave accent.
uu_lines() {
    local line v i n b0 b1 b2 out
    local -a bytes
    local chars=' !"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
    while read -r -a bytes; do
        n=${#bytes[@]}
        out=${chars:n:1}
        for ((i = 0; i < n; i += 3)); do
            b0=${bytes[i]} b1=${bytes[i + 1]:-0} b2=${bytes[i + 2]:-0}
            for v in $((b0 >> 2)) $(((b0 & 3) << 4 | b1 >> 4)) $(((b1 & 15) << 2 | b2 >> 6)) \
                $((b2 & 63)); do
                if ((v == 0)); then out+='`'; else out+=${chars:v:1}; fi
            done
        done
        printf '#[ ]%s\n' "$out"
    done < <(od -An -v -tu1 -w45 "$1")
}

# ksh_block TYPE NAME FILE: one embedded resource block.
ksh_block() {
    printf '#[]zqv internal resource : %s : %s\n' "$1" "$2"
    printf '#[ ]begin : %d\n' "$(stat -c %s "$3")"
    uu_lines "$3"
    printf '#[ ]end\n'
}
