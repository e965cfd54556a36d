#!/usr/bin/env bash
# scripts/setup waits while another package manager holds the lock, and gives up with a
# clear message when the lock stays held. Fake dpkg-query and apt-get on PATH play the
# package manager: every package is missing, and apt-get reports the lock for a while.
set -u
setup=$1
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
cat >"$fake/dpkg-query" <<'SH'
#!/bin/sh
exit 1
SH
cat >"$fake/apt-get" <<'SH'
#!/bin/sh
n=$(cat "$FAKE_DIR/calls" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" >"$FAKE_DIR/calls"
echo "$*" >>"$FAKE_DIR/log"
if [ "$n" -le "$LOCKED_CALLS" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
exit 0
SH
chmod +x "$fake/dpkg-query" "$fake/apt-get"
fail=0
run() {  # locked-calls wait-seconds
  rm -f "$fake/calls" "$fake/log"
  FAKE_DIR=$fake LOCKED_CALLS=$1 CORRAL_SETUP_LOCK_WAIT=$2 CORRAL_SETUP_LOCK_POLL=0.1 \
    PATH="$fake:$PATH" "$setup" >"$fake/out" 2>&1
}

# Held for three tries: setup waits, then installs.
if ! run 3 30; then echo "FAIL: setup gave up while the lock was held briefly"; cat "$fake/out"; fail=1; fi
grep -q "waiting up to 30 s" "$fake/out" || { echo "FAIL: setup did not say it waits"; cat "$fake/out"; fail=1; }
grep -q "^install " "$fake/log" || { echo "FAIL: no install after the lock was free"; fail=1; }

# Held for good: setup gives up after its wait, saying why.
if run 1000000 1; then echo "FAIL: setup succeeded under a held lock"; fail=1; fi
grep -q "still holds the lock after 1 s" "$fake/out" || { echo "FAIL: no reason given"; cat "$fake/out"; fail=1; }

# Any other failure is reported at once, not waited on.
cat >"$fake/apt-get" <<'SH'
#!/bin/sh
echo "E: Unable to locate package nothing-like-it" >&2
exit 100
SH
start=$SECONDS
if run 0 30; then echo "FAIL: setup hid an apt failure"; fail=1; fi
[ $((SECONDS - start)) -lt 10 ] || { echo "FAIL: setup waited on an error that is not the lock"; fail=1; }
grep -q "Unable to locate package" "$fake/out" || { echo "FAIL: the apt error was not shown"; fail=1; }
exit $fail
