#!/bin/sh
# Starts Wine's RPC service, which holds COM's running-object table (Windows always runs it).
# Its processes inherit the standard output of whoever starts them first; started from here with
# /dev/null they cannot hold a test program's output pipe open after the program ended.
# The first requests can time out while the service manager itself starts up: ask again.
for _ in 1 2 3 4 5 6 7 8 9 10; do
    if wine sc query rpcss 2>/dev/null </dev/null | grep -q RUNNING; then exit 0; fi
    wine net start rpcss </dev/null >/dev/null 2>&1
    sleep 1
done
echo "the RPC service did not start" >&2
exit 1
