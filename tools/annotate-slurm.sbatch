#!/usr/bin/env bash
# zantor-annotate on a Slurm cluster: an array job with one task per share of the games, then a
# job that merges the shares' outputs, once every task has succeeded, into the file that one
# machine would write, byte for byte.
#
# Submit from a folder that every node sees, with zantor-annotate and zantor on every node:
#   tools/annotate-slurm.sbatch submit GAMES.pgn ANNOTATED.pgn
# which runs
#   sbatch --array=1-N --output=WORK/shard-%a.log annotate-slurm.sbatch shard GAMES.pgn WORK
#   sbatch --dependency=afterok:JOB --output=WORK/merge.log annotate-slurm.sbatch merge WORK \
#          ANNOTATED.pgn
# and prints the two job ids, the array's first. Task K writes WORK/shard-K.pgn with
# `zantor-annotate --shard K/N ... -o WORK/shard-K.pgn GAMES.pgn`.
#
# Settings, in the environment of `submit`:
#   ZANTOR_SHARDS            tasks, N (default 16)
#   ZANTOR_ANNOTATE          the program (default: zantor-annotate on the PATH)
#   ZANTOR_ANNOTATE_OPTIONS  more options for every task, e.g. "--depth 14 --hash 64"
#   ZANTOR_WORK              the shares' folder (default: ANNOTATED.pgn.shards)
#   ZANTOR_SBATCH_OPTIONS    more sbatch options for both jobs, e.g. "--partition=long
#                            --time=4:00:00 --cpus-per-task=8"
# A task searches with as many engines as it has CPUs (--cpus-per-task, default 1).
#
# A task that is killed, or cancelled and put back (scancel JOB_K; scontrol requeue JOB_K), runs
# the same command again, and that goes on after the last whole game of its output: nothing is
# searched twice and the output is the same. The merge waits for every task to succeed; when a
# task was requeued after its cancel had already made that impossible, submit the merge again:
#   sbatch --dependency=afterok:JOB --output=WORK/merge.log annotate-slurm.sbatch merge WORK OUT
#
#SBATCH --job-name=zantor-annotate
#SBATCH --requeue
#SBATCH --open-mode=append
set -euo pipefail

usage() {
    sed -n '2,/^#SBATCH/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
}

annotate=${ZANTOR_ANNOTATE:-zantor-annotate}
mode=${1:-}
case "$mode" in
submit)
    [ $# -eq 3 ] || usage
    input=$(realpath "$2")
    output=$(realpath -m "$3")
    work=$(realpath -m "${ZANTOR_WORK:-$output.shards}")
    shards=${ZANTOR_SHARDS:-16}
    case "$shards" in
    '' | *[!0-9]* | 0*)
        echo "ZANTOR_SHARDS must be a number from 1 on, not '$shards'" >&2
        exit 2
        ;;
    esac
    [ -r "$input" ] || {
        echo "cannot read $input" >&2
        exit 2
    }
    mkdir -p "$work"
    # Word splitting of the extra options is wanted: they are several options.
    # shellcheck disable=SC2086
    array=$(sbatch --parsable --array="1-$shards" --output="$work/shard-%a.log" \
        ${ZANTOR_SBATCH_OPTIONS:-} "${BASH_SOURCE[0]}" shard "$input" "$work")
    array=${array%%;*}
    # shellcheck disable=SC2086
    merge=$(sbatch --parsable --dependency="afterok:$array" --output="$work/merge.log" \
        ${ZANTOR_SBATCH_OPTIONS:-} "${BASH_SOURCE[0]}" merge "$work" "$output")
    echo "$array ${merge%%;*}"
    ;;
shard)
    [ $# -eq 3 ] || usage
    task=${SLURM_ARRAY_TASK_ID:-}
    count=${SLURM_ARRAY_TASK_COUNT:-}
    if [ -z "$task" ] || [ -z "$count" ] || [ "$task" -lt 1 ] || [ "$task" -gt "$count" ]; then
        echo "a shard runs as task 1 to N of an array job (sbatch --array=1-N)" >&2
        exit 2
    fi
    # shellcheck disable=SC2086
    exec "$annotate" --shard "$task/$count" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
        ${ZANTOR_ANNOTATE_OPTIONS:-} -o "$3/shard-$task.pgn" "$2"
    ;;
merge)
    [ $# -eq 3 ] || usage
    exec "$annotate" --merge "$2"/shard-*.pgn -o "$3"
    ;;
*)
    usage
    ;;
esac
