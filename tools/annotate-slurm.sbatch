#!/usr/bin/env bash
# zantor-annotate on a Slurm cluster: an array job with one task per share of the games; the task
# that finishes last merges the shares' outputs into the file that one machine would write, byte
# for byte.
#
# Submit from a folder that every node sees, with zantor-annotate and zantor on every node:
#   tools/annotate-slurm.sbatch submit GAMES.pgn ANNOTATED.pgn
# which runs
#   sbatch --array=1-N --output=WORK/shard-%a.log annotate-slurm.sbatch shard GAMES.pgn WORK \
#          ANNOTATED.pgn
# and prints the job id. Task K runs
#   zantor-annotate --shard K/N --jobs CPUS ... -o WORK/shard-K.pgn GAMES.pgn
# and then, if every task has finished its share, the merge:
#   zantor-annotate --merge WORK/shard-*.pgn -o ANNOTATED.pgn
#
# Settings, in the environment of `submit`:
#   ZANTOR_SHARDS            tasks, N (default 16)
#   ZANTOR_ANNOTATE          the program (default: zantor-annotate on the PATH)
#   ZANTOR_ANNOTATE_OPTIONS  more options for every task, e.g. "--depth 14 --hash 64"
#   ZANTOR_WORK              the shares' folder (default: ANNOTATED.pgn.shards)
#   ZANTOR_SBATCH_OPTIONS    more sbatch options, e.g. "--partition=long --time=4:00:00
#                            --cpus-per-task=8"
# A task searches with as many engines as it has CPUs (--cpus-per-task, default 1). A task ends
# with zantor-annotate's status: 1 when some of its games could not be read (they are passed
# through unannotated).
#
# A task that is killed, or cancelled and put back (scancel JOB_K; scontrol requeue JOB_K), runs
# the same command again, which keeps the games its share's output holds (all but the last,
# which may be cut short and is annotated again) and goes on: the output is the same.
#
# The merge is not a job of its own that waits with --dependency=afterok: Slurm (22.05) never
# starts that job once a task has been cancelled, even when the task is put back and succeeds.
# To merge by hand once every share is finished:
#   tools/annotate-slurm.sbatch merge WORK ANNOTATED.pgn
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
    [ -r "$2" ] || {
        echo "cannot read $2" >&2
        exit 2
    }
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
    mkdir -p "$work"
    # Marks of an earlier run in the same folder would merge before this one's shares are done.
    rm -f "$work"/shard-*.done "$work/merged"
    # Word splitting of the extra options is wanted: they are several options.
    # shellcheck disable=SC2086
    array=$(sbatch --parsable --array="1-$shards" --output="$work/shard-%a.log" \
        ${ZANTOR_SBATCH_OPTIONS:-} "${BASH_SOURCE[0]}" shard "$input" "$work" "$output")
    echo "${array%%;*}"
    ;;
shard)
    [ $# -eq 4 ] || usage
    input=$2 work=$3 output=$4
    task=${SLURM_ARRAY_TASK_ID:-}
    count=${SLURM_ARRAY_TASK_COUNT:-}
    if [ -z "$task" ] || [ -z "$count" ] || [ "$task" -lt 1 ] || [ "$task" -gt "$count" ]; then
        echo "a shard runs as task 1 to N of an array job (sbatch --array=1-N)" >&2
        exit 2
    fi
    status=0
    # shellcheck disable=SC2086
    "$annotate" --shard "$task/$count" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
        ${ZANTOR_ANNOTATE_OPTIONS:-} -o "$work/shard-$task.pgn" "$input" || status=$?
    # 0: every game annotated; 1: some passed through unannotated. Either way the share is done.
    [ "$status" -le 1 ] || exit "$status"
    touch "$work/shard-$task.done"
    # Under a lock, so that of two tasks that finish together one merges, once.
    exec 9>"$work/merge.lock"
    flock 9
    finished=$(find "$work" -maxdepth 1 -name 'shard-*.done' | wc -l)
    if [ "$finished" -eq "$count" ] && [ ! -e "$work/merged" ]; then
        "$annotate" --merge "$work"/shard-*.pgn -o "$output"
        touch "$work/merged"
    fi
    exit "$status"
    ;;
merge)
    [ $# -eq 3 ] || usage
    exec "$annotate" --merge "$2"/shard-*.pgn -o "$3"
    ;;
*)
    usage
    ;;
esac
