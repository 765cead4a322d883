#!/usr/bin/env bash
# The sanitizer leg's checks (scripts/sanitizer-reports.bash) on report folders
# of our own: the probe's three reports whole, then with one part taken out at
# a time, each of which the probe check must refuse naming what is missing;
# and the verdict the suite's run ends with. Prints one line per case: its
# name, the exit code and what the check said.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/sanitizer-reports.bash"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The probe's reports as its run leaves them, shortened: the AddressSanitizer
# report of the probe (pid 101) with its summary, the summary of the UBSan
# report of its first child (102), and the LeakSanitizer report of its
# leaking child (103) with its summary.
asan_report() {
  cat <<'EOF'
=================================================================
==101==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000054 at pc 0x563e8a06ac34 bp 0x7ffdd4dba6b0 sp 0x7ffdd4dba6a8
READ of size 1 at 0x602000000054 thread T0
    #0 0x563e8a06ac33 in main tests/support/SanitizerProbe.cpp:69
    #1 0x7fe225245249 in __libc_start_call_main ../sysdeps/nptl/libc_start_call_main.h:58

0x602000000054 is located 0 bytes to the right of 4-byte region [0x602000000050,0x602000000054)
allocated by thread T0 here:
    #0 0x7fe2254b9628 in operator new[](unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:98
    #1 0x563e8a06aa4a in main tests/support/SanitizerProbe.cpp:64
==101==ABORTING
EOF
}
leak_report() {
  cat <<'EOF'

=================================================================
==103==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 64 byte(s) in 1 object(s) allocated from:
    #0 0x7f0b90eb9628 in operator new[](unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:98
    #1 0x556546856751 in Vazar tests/support/SanitizerProbe.cpp:26
    #2 0x556546856a8e in main tests/support/SanitizerProbe.cpp:58

EOF
}
asan_summary='SUMMARY: AddressSanitizer: heap-buffer-overflow tests/support/SanitizerProbe.cpp:69 in main'
ubsan_summary='SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior tests/support/SanitizerProbe.cpp:54:36 in '
leak_summary='SUMMARY: AddressSanitizer: 64 byte(s) leaked in 1 allocation(s).'

whole() {
  asan_report >"$1/asan.101"
  echo "$asan_summary" >"$1/summary.101"
  echo "$ubsan_summary" >"$1/summary.102"
  leak_report >"$1/asan.103"
  echo "$leak_summary" >"$1/summary.103"
}
# The report in file $2 of folder $1 without the lines that match $3.
without_lines() { grep -Ev "$3" "$1/$2" >"$1/$2.new" || true; mv "$1/$2.new" "$1/$2"; }
frames='^ +#[0-9]+ 0x'

# What the check says, one line each.
ok="test-sanitizers: the verdict fails on the probe's 3 reports, each arrived whole, as it must"
lacks_asan="test-sanitizers: the probe's reports lack the AddressSanitizer report with its stack in a file asan.<pid>"
lacks_leak="test-sanitizers: the probe's reports lack the LeakSanitizer report of the leaking child with its stack in a file asan.<pid>"
lacks_ubsan="test-sanitizers: the probe's reports lack the summary of the child's UBSan report in a file summary.<pid>"
reports() { echo "test-sanitizers: $1 sanitizer report(s)"; }
counted() { echo "test-sanitizers: the verdict on the probe's 3 reports counted $1 and returned $2; it must count them all and fail"; }

# Name | what is taken out of (or put into) the whole folder $1 | exit code | lines said.
cases=(
  "whole|:|0|$ok"
  "asan: no report|rm \$1/asan.101 \$1/summary.101|1|$(reports 2)
$(counted 2 1)
$lacks_asan"
  "asan: without log_path, only its summary|rm \$1/asan.101|1|$(reports 3)
$lacks_asan"
  "asan: no stack frames|without_lines \$1 asan.101 '$frames'|1|$(reports 3)
$lacks_asan"
  "asan: no error line|without_lines \$1 asan.101 '==ERROR: '|1|$(reports 3)
$lacks_asan"
  "leak: no report (detect_leaks=0)|rm \$1/asan.103 \$1/summary.103|1|$(reports 2)
$(counted 2 1)
$lacks_leak"
  "leak: without log_path, only its summary|rm \$1/asan.103|1|$(reports 3)
$lacks_leak"
  "leak: no stack frames|without_lines \$1 asan.103 '$frames'|1|$(reports 3)
$lacks_leak"
  "leak: an AddressSanitizer report in its place|asan_report >\$1/asan.103|1|$(reports 3)
$lacks_leak"
  "ubsan: no summary|rm \$1/summary.102|1|$(reports 2)
$(counted 2 1)
$lacks_ubsan"
  "ubsan: an AddressSanitizer summary in its place|echo \"\$asan_summary\" >\$1/summary.102|1|$(reports 3)
$lacks_ubsan"
  "no report at all|rm \$1/*|1|$(counted 0 0)
$lacks_asan
$lacks_leak
$lacks_ubsan"
  "a fourth report|echo \"\$ubsan_summary\" >\$1/summary.104|1|$(reports 4)
$(counted 4 1)"
)

failures=0
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name change expected_status expected_lines <<<"${entry%%$'\n'*}"
  [[ "$entry" == *$'\n'* ]] && expected_lines+=$'\n'"${entry#*$'\n'}"
  folder="$work/case$((n += 1))"
  mkdir "$folder"
  whole "$folder"
  (set -- "$folder"; eval "$change")
  status=0
  said="$(check_probe "$folder")" || status=$?
  lines="$(grep '^test-sanitizers: ' <<<"$said" || true)"
  printf '%s | exit %s | %s\n' "$name" "$status" "${lines//$'\n'/ / }"
  if [[ "$status" != "$expected_status" || "$lines" != "$expected_lines" ]]; then
    printf 'FAILED: %s: expected exit %s and\n%s\n' "$name" "$expected_status" "$expected_lines"
    failures=$((failures + 1))
  fi
done

# The verdict the suite's run ends with: the tests' status, or 1 on a report.
# Status | reports in the folder | verdict.
verdicts=("0||0" "2||2" "0|summary.7|1" "2|asan.7 summary.7|1")
for entry in "${verdicts[@]}"; do
  IFS='|' read -r tests files expected <<<"$entry"
  folder="$work/verdict$((n += 1))"
  mkdir "$folder"
  for f in $files; do echo "$ubsan_summary" >"$folder/$f"; done
  status=0
  verdict "$tests" "$folder" >/dev/null || status=$?
  printf 'verdict on tests that ended %s with reports [%s] | exit %s\n' "$tests" "$files" "$status"
  if [[ "$status" != "$expected" ]]; then
    echo "FAILED: the verdict should be $expected"
    failures=$((failures + 1))
  fi
done

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
