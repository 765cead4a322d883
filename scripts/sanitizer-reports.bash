# The checks of the sanitizer reports, sourced by scripts/test-sanitizers and
# by the test that runs them on report folders of its own
# (tests/checks/sanitizer-probe-check.bash). Bash, under set -euo pipefail.

# Prints the reports in folder $1 and their number, and fails when it holds
# any file. A process stops at its first report, which leaves asan.<pid> and
# summary.<pid> (UBSan's only the summary): a report is counted once per pid.
found=0
check_reports() {
  local report name
  local -A pids=()
  for report in "$1"/*; do
    [[ -e "$report" ]] || continue
    echo "==== sanitizer report $report"
    cat "$report"
    name="${report##*/}"
    pids["${name##*.}"]=1
  done
  found=${#pids[@]}
  if ((found > 0)); then
    echo "test-sanitizers: $found sanitizer report(s)"
    return 1
  fi
}

# The verdict of a run whose tests ended with status $1 and whose reports are
# in folder $2: that status, or 1 when the folder holds a report. The probe's
# run goes through it too, so it shows on every run that a report fails one.
verdict() {
  local status=$1
  check_reports "$2" || status=1
  return "$status"
}

# What of the probe's reports in folder $1 did not arrive whole, one line
# each: its AddressSanitizer report and its leaking child's LeakSanitizer
# report, each in a file asan.<pid> of its own with the frames of its stack
# (without log_path they would go to the discarded standard error, and only
# their summary lines would reach the folder), and the summary line of the
# UBSan report of its other child.
missing_from_probe() {
  local report asan=0 leak=0 ubsan=0
  for report in "$1"/asan.*; do
    [[ -e "$report" ]] || continue
    grep -Eq '^ +#[0-9]+ 0x[0-9a-f]+ ' "$report" || continue
    grep -q '^==[0-9]*==ERROR: AddressSanitizer: ' "$report" && asan=1
    grep -q '^==[0-9]*==ERROR: LeakSanitizer: detected memory leaks' "$report" && leak=1
  done
  for report in "$1"/summary.*; do
    [[ -e "$report" ]] || continue
    grep -q '^SUMMARY: UndefinedBehaviorSanitizer: ' "$report" && ubsan=1
  done
  ((asan)) || echo "the AddressSanitizer report with its stack in a file asan.<pid>"
  ((leak)) || echo "the LeakSanitizer report of the leaking child with its stack in a file asan.<pid>"
  ((ubsan)) || echo "the summary of the child's UBSan report in a file summary.<pid>"
  return 0
}

# The check of the probe's reports in folder $1, run before the suite: it
# fails, printing the verdict's output and what is wrong, unless the verdict
# on them fails counting the probe's three reports and each arrived whole.
# The verdict's output goes to $1.log.
probe_reports=3
check_probe() {
  local checked=0 missing line
  verdict 0 "$1" >"$1.log" || checked=$?
  missing="$(missing_from_probe "$1")"
  if ((checked == 0 || found != probe_reports)) || [[ -n "$missing" ]]; then
    cat "$1.log"
    if ((checked == 0 || found != probe_reports)); then
      echo "test-sanitizers: the verdict on the probe's $probe_reports reports counted $found and returned $checked; it must count them all and fail"
    fi
    if [[ -n "$missing" ]]; then
      while IFS= read -r line; do echo "test-sanitizers: the probe's reports lack $line"; done <<<"$missing"
    fi
    return 1
  fi
  echo "test-sanitizers: the verdict fails on the probe's $found reports, each arrived whole, as it must"
}
