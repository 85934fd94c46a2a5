#!/usr/bin/env bash
# The check from outside the program: filing runs killed with kill -9 at
# random points never leave a file named like a return that xmllint refuses,
# and the next run completes and leaves no temporary file.
#   kill_filing_run.sh RUNNER [RECIPIENTS] [KILLS]
set -euo pipefail
runner=$1
recipients=${2:-3000}
kills=${3:-10}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$runner" fill "$dir" 10 $((recipients / 10)) >/dev/null

returns_are_whole() {
  local f
  for f in "$dir"/data/T4E-*.xml "$dir"/work/T4E-*.xml; do
    [ -e "$f" ] || continue
    if ! xmllint --noout "$f" 2>/dev/null; then
      echo "a return xmllint refuses: $f ($(stat -c %s "$f") bytes)" >&2
      return 1
    fi
  done
}

# One whole run measures how long a run takes, so the kills spread over it.
start=$(date +%s%N)
"$runner" run "$dir" >/dev/null
span_ms=$(( ($(date +%s%N) - start) / 1000000 + 1 ))
returns_are_whole

for ((i = 0; i < kills; ++i)); do
  delay_ms=$(( (RANDOM * 32768 + RANDOM) % span_ms ))
  "$runner" run "$dir" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  returns_are_whole || { echo "after a kill at ${delay_ms} ms of ${span_ms} ms" >&2; exit 1; }
done

"$runner" run "$dir" >/dev/null
returns_are_whole
[ -e "$dir/data/T4E-2015-ORG-001-48213377.xml" ] || { echo "the last run left no return" >&2; exit 1; }
if find "$dir/data" "$dir/work" -name '*.part' | grep -q .; then
  echo "temporary files stayed after a completed run:" >&2
  find "$dir/data" "$dir/work" -name '*.part' >&2
  exit 1
fi
echo "kill_filing_run: ${kills} kills over a run of ${span_ms} ms, every return whole or absent"
