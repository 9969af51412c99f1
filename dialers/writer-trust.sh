# Whether the writer may be run as root: it, and every folder above it, is
# root's and nobody else may change it. A folder others may write counts only
# when it is sticky (as /tmp is), where nobody but an entry's owner may replace
# the entry, and that entry is root's. A symlink on the way is walked both as
# it stands and where it leads. Prints what is wrong, or nothing.
writer_distrust() {
    for start in "$writer" "$(readlink -f -- "$writer")"; do
        p=$start
        while :; do
            info=$(stat -c '%u %a %F' -- "$p" 2>/dev/null) || {
                echo "$p cannot be looked at"
                return
            }
            uid=${info%% *}
            rest=${info#* }
            mode=${rest%% *}
            kind=${rest#* }
            if [ "$uid" != 0 ]; then
                echo "$p is not root's"
                return
            fi
            if [ "$kind" != "symbolic link" ] && [ $((0$mode & 022)) -ne 0 ]; then
                if [ "$p" = "$start" ] || [ $((0$mode & 01000)) -eq 0 ]; then
                    echo "$p may be changed by users other than root"
                    return
                fi
            fi
            [ "$p" != / ] || break
            p=$(dirname -- "$p")
        done
    done
}
