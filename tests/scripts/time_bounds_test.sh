#!/bin/sh
# Every test CTest knows has a time bound well under CI's limit, so a run that hangs fails its
# own test instead of stopping the suite. Run from the build folder.
set -eu
ctest --show-only=json-v1 | python3 -c '
import json, sys
tests = json.load(sys.stdin)["tests"]
bad = []
for t in tests:
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    limit = float(props.get("TIMEOUT", 0))
    if not 0 < limit <= 1800:
        bad.append("%s (TIMEOUT %s)" % (t["name"], props.get("TIMEOUT", "none")))
if bad:
    print("tests without a time bound of at most 30 minutes:\n  " + "\n  ".join(bad))
    sys.exit(1)
print("%d tests, each with a time bound" % len(tests))
'
