# Sourced by the end-to-end checks.

# Polls a command for up to the given number of seconds.
wait_up_to() {
    local polls=$(( $1 * 5 ))
    shift
    for _ in $(seq 1 "$polls"); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
