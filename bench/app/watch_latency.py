#!/usr/bin/env python3
"""The latency of `tessera build --watch`: from a picture's save (a new H4.pcx renamed over the
old one, the content switching between two pictures so that the hole file changes each time) to
its hole file written, the median over 20 saves.

    watch_latency.py TESSERA FOLDER     (FOLDER: a course already built)
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time


def main():
    tessera, folder = sys.argv[1:3]
    pictures = [open(os.path.join(folder, name), "rb").read() for name in ("H4.pcx", "H9.pcx")]
    hole = os.path.join(folder, "H4.H4")
    watch = subprocess.Popen([tessera, "build", "--watch", "--quiet", folder],
                             stdout=subprocess.DEVNULL)
    time.sleep(0.5)
    latencies = []
    for i in range(20):
        before = os.stat(hole).st_mtime_ns
        new = os.path.join(folder, "H4.pcx.new")
        with open(new, "wb") as f:
            f.write(pictures[(i + 1) % 2])
        start = time.perf_counter()
        os.rename(new, os.path.join(folder, "H4.pcx"))
        while os.stat(hole).st_mtime_ns == before:
            if time.perf_counter() - start > 5:
                sys.exit("the hole file did not follow")
            time.sleep(0.0002)
        latencies.append((time.perf_counter() - start) * 1000)
        time.sleep(0.05)
    watch.send_signal(signal.SIGINT)
    status = watch.wait()
    print(f"watch latency: median {statistics.median(latencies):.1f} ms over 20 saves "
          f"(min {min(latencies):.1f}, max {max(latencies):.1f}; goal < 50 ms); exit {status}")


if __name__ == "__main__":
    main()
