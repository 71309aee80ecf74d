# Sourced by the account tests: the test network library appends to
# ZQV_NETAPI_LEAKS, as each process ends, how many of the buffers it handed
# out were never freed.  check_buffers_freed, run after each case, checks
# that every count is 0 and starts the next case afresh.
export ZQV_NETAPI_LEAKS=$PWD/buffers.left
check_buffers_freed() {
    check "$1: every buffer freed" "$(sort -u "$ZQV_NETAPI_LEAKS" 2>/dev/null | tr '\n' ' ')" "0 "
    rm -f "$ZQV_NETAPI_LEAKS"
}
