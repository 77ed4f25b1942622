#!/usr/bin/python3
"""quillon-batch's own cost and its throughput, on the same 200 documents
(the corpus, copied to 200; the fixtures where there is no corpus):

- the CPU time (user+sys) quillon-batch -j 1 spends beyond the same quillon
  runs made one after the other by a plain loop, per document; and the
  same with --html, against a loop that also writes each page and the
  index's own run;
- documents per second and CPU per document with -j 1 and -j 2 on this
  machine, and over one and two sshd workers (2 jobs each; in network
  namespaces of their own when this runs as root, else on 127.0.0.1
  ports), whose CPU is read from their sshd once it has ended; the
  difference to -j 2 here is what SSH costs per document.

The rounds alternate the runs, as this machine is shared and noisy.

    bench/batch/batch_bench.py BUILD_DIR [ROUNDS]
"""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
os.environ.setdefault("QUILLON_EXE", os.path.join(BUILD, "tool", "quillon"))
os.environ.setdefault("QUILLON_SCHEMA", os.path.join(
    SOURCE, "tool", "quillon-report.schema.json"))
os.environ.setdefault("QUILLON_FIXTURE_DIR", os.path.join(BUILD, "fixtures"))
os.environ.setdefault("QUILLON_SOURCE_DIR", SOURCE)
os.environ.setdefault("QUILLON_BATCH", os.path.join(SOURCE, "tool",
                                                    "quillon-batch"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "json"))
from test_batch_workers import Bed  # noqa: E402  the same sshd workers

EXE = os.environ["QUILLON_EXE"]
BATCH = os.environ["QUILLON_BATCH"]
DOCUMENTS = 200


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def measured(command, **kwargs):
    """(wall seconds, CPU seconds of the command and all it waited for)."""
    cpu, wall = children_cpu(), time.time()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kwargs)
    return time.time() - wall, children_cpu() - cpu


def main():
    corpus = os.environ.get("QUILLON_CORPUS_DIR") or os.path.join(
        os.path.dirname(SOURCE), "shared", "corpus")
    folder = corpus if os.path.isdir(corpus) and any(
        n.endswith(".pdf") for n in os.listdir(corpus)) \
        else os.environ["QUILLON_FIXTURE_DIR"]
    bases = sorted(os.path.join(folder, n) for n in os.listdir(folder)
                   if n.endswith(".pdf"))
    bed = Bed()
    try:
        docs = os.path.join(bed.folder, "docs")
        os.makedirs(docs)
        for n in range(DOCUMENTS):
            base = bases[n % len(bases)]
            shutil.copy(base, os.path.join(docs, "%03d-%s" % (
                n, os.path.basename(base))))
        names = sorted(os.path.join(docs, n) for n in os.listdir(docs))
        plain = os.path.join(bed.folder, "plain.sh")
        with open(plain, "w") as f:
            f.write('for f in "$@"; do "%s" --json --warnings "-f=$f" '
                    '>"%s/out" 2>"%s/err"; done\n' % (EXE, bed.folder,
                                                      bed.folder))
        workers = [bed.add(1), bed.add(2)]
        env = dict(os.environ, QUILLON=EXE,
                   PARALLEL_SSH="ssh -F " + bed.ssh_config)
        plain_html = os.path.join(bed.folder, "plain-html.sh")
        with open(plain_html, "w") as f:
            f.write('for f in "$@"; do "%s" --json --warnings "-f=$f" '
                    '>"%s/out" 2>"%s/err"; "%s" --html --warnings "-f=$f" '
                    '>"%s/page" 2>/dev/null; done\n' % (
                        EXE, bed.folder, bed.folder, EXE, bed.folder))
        runs = {
            "plain loop": ["bash", plain] + names,
            "-j 1": [BATCH, "-j", "1", docs],
            "loop, pages": ["bash", plain_html] + names,
            "-j 1 --html": [BATCH, "-j", "1", "--html", docs],
            "-j 2": [BATCH, "-j", "2", docs],
            "1 worker": [BATCH, "-S", "2/w1", docs],
            "2 workers": [BATCH, "-S", "2/w1", "-S", "2/w2", docs],
        }
        results = {name: [] for name in runs}
        for _ in range(ROUNDS):
            for name, command in runs.items():
                out = tempfile.mkdtemp(dir=bed.folder)
                if command[0] == BATCH:
                    command = command[:1] + ["-o", out] + command[1:]
                wall, cpu = measured(command, env=env, cwd=bed.folder)
                # The workers' CPU: their sshd and all below it, read once
                # it has ended; then a new sshd for the next run.
                for worker in workers:
                    worker.process.send_signal(signal.SIGTERM)
                    _, _, usage = os.wait4(worker.process.pid, 0)
                    worker.process.returncode = 0
                    cpu += usage.ru_utime + usage.ru_stime
                    worker.start()
                results[name].append((wall, cpu))
                shutil.rmtree(out)
        print("%d documents from %s, %d rounds; median of the rounds"
              % (DOCUMENTS, folder, ROUNDS))
        print("%-12s %12s %18s" % ("run", "documents/s", "CPU ms/document"))
        median = {}
        for name, values in results.items():
            walls = sorted(v[0] for v in values)
            cpus = sorted(v[1] for v in values)
            median[name] = (walls[len(walls) // 2], cpus[len(cpus) // 2])
            print("%-12s %12.1f %18.2f" % (
                name, DOCUMENTS / median[name][0],
                1000 * median[name][1] / DOCUMENTS))
        own = [(b[1] - a[1]) / DOCUMENTS * 1000 for a, b in
               zip(results["plain loop"], results["-j 1"])]
        print("quillon-batch's own CPU per document (-j 1 less the plain "
              "loop, each round): %s ms" % ", ".join("%.2f" % o for o in own))
        own = [(b[1] - a[1]) / DOCUMENTS * 1000 for a, b in
               zip(results["loop, pages"], results["-j 1 --html"])]
        print("the same with --html (-j 1 --html less the loop that also "
              "writes pages): %s ms" % ", ".join("%.2f" % o for o in own))
        pages = (median["-j 1 --html"][1] - median["-j 1"][1]) \
            / DOCUMENTS * 1000
        print("what --html adds per document (-j 1 --html less -j 1, CPU): "
              "%.2f ms" % pages)
        ssh = (median["1 worker"][1] - median["-j 2"][1]) / DOCUMENTS * 1000
        print("SSH per document (1 worker less -j 2, CPU): %.2f ms" % ssh)
    finally:
        bed.remove()


if __name__ == "__main__":
    main()
