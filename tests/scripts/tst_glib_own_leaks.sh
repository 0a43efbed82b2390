#!/usr/bin/env bash
# Table of leak reports for scripts/glib-own-leaks: which ones a sanitized run may pass over.
#   tst_glib_own_leaks.sh PATH_TO_GLIB_OWN_LEAKS
set -uo pipefail
rule=${1:?usage: tst_glib_own_leaks.sh PATH_TO_GLIB_OWN_LEAKS}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

header='==1==ERROR: LeakSanitizer: detected memory leaks'
malloc='    #0 0x55 in malloc (/build/bin/tst_x+0x3146de) (BuildId: 17)'
gmalloc='    #1 0x7f in g_malloc (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5a658) (BuildId: ed)'
ours='    #2 0x55 in Tst::loses() /work/tests/tst_x.cpp:76:9'
glib_leak() { printf '%s leak of %s byte(s) in %s object(s) allocated from:\n%s\n%s\n\n' "$1" "$2" "$3" "$malloc" "$gmalloc"; }

passed=0 failed=0
check() { # name, expected (pass|fail), log text
  printf '%s\n' "$3" >"$dir/log"
  if bash "$rule" "$dir/log"; then got=pass; else got=fail; fi
  if [ "$got" = "$2" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1: $got, expected $2"; fi
}

check "quark block and GObject's 32 bytes, merged" pass "$header
$(glib_leak Direct 16416 2)
SUMMARY: AddressSanitizer: 16416 byte(s) leaked in 2 allocation(s)."
check "three quark blocks, the third not a power of two" pass "$header
$(glib_leak Direct 98304 3)"
check "cleared through g_malloc0" pass "$header
$(glib_leak Direct 16544 6)
Direct leak of 120 byte(s) in 1 object(s) allocated from:
    #0 0x55 in calloc (/build/bin/tst_x+0x3790d8) (BuildId: 50)
    #1 0x7f in g_malloc0 (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5a6b0) (BuildId: ed)"
check "the project's g_malloc call keeps its frame" fail "$header
Direct leak of 100 byte(s) in 1 object(s) allocated from:
$malloc
$gmalloc
$ours"
check "GLib's own beside a leak of the project's" fail "$header
$(glib_leak Direct 16384 1)
Direct leak of 48 byte(s) in 1 object(s) allocated from:
$malloc
$ours"
check "an indirect leak may be held by the project's object" fail "$header
$(glib_leak Indirect 32 1)"
check "another sanitizer report" fail "$header
$(glib_leak Direct 16384 1)
==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x6"
check "undefined behaviour" fail "$header
/work/src/x.cpp:3:5: runtime error: signed integer overflow
$(glib_leak Direct 16384 1)"
check "no leak report at all" fail "Totals: 4 passed, 0 failed"
check "allocated by malloc alone" fail "$header
Direct leak of 32 byte(s) in 1 object(s) allocated from:
$malloc"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
