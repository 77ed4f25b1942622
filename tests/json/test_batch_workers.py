"""quillon-batch over several machines: real sshd workers on this machine,
each in a network namespace of its own with its own address, reached with
a key made for the test; the documents and the output folder are at the
same paths on all of them, since they share this machine's file system.
Where namespaces cannot be made (no root), the workers are sshd on
127.0.0.1 ports, and the test says so (QUILLON_WORKERS_ON_LOOPBACK=1 asks
for those).

Needs root for the namespaces and openssh-server; run by .ci/batch-workers.
"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

import quillon_json as q
import test_batch  # its one-page documents and process helpers
from test_batch import descendants, kill_all, running_with

BATCH = os.environ["QUILLON_BATCH"]
SSHD = shutil.which("sshd") or "/usr/sbin/sshd"
WORKERS = 3
TIME_LIMIT = 2  # seconds: the document that hangs is stopped after it
# What each worker's login shell writes on standard output and error.
LOGIN_NOISE = ("welcome to this worker", "tool: cannot rehash: lock held")


def sh(*args, check=True):
    return subprocess.run(list(args), check=check, capture_output=True)


def make_documents(folder):
    """Several hundred documents, named relative to `folder`: the corpus,
    the fixtures and the sample, each also rewritten by qpdf (object
    streams, linearized, encrypted with an empty password) and cut in
    half (damaged); generated one-page documents; and a named pipe that
    no one writes, which hangs until the time limit."""
    bases = [os.path.join(q.FIXTURE_DIR, n) for n in
             sorted(os.listdir(q.FIXTURE_DIR)) if n.endswith(".pdf")]
    bases.append(os.path.join(q.SOURCE_DIR, "samples", "hello.pdf"))
    if q.CORPUS_DIR and os.path.isdir(q.CORPUS_DIR):
        bases += [os.path.join(q.CORPUS_DIR, n) for n in
                  sorted(os.listdir(q.CORPUS_DIR)) if n.endswith(".pdf")]
    names = []
    for index, base in enumerate(bases):
        stem = "%03d-%s" % (index, os.path.basename(base)[:-4])
        name = stem + ".pdf"
        shutil.copy(base, os.path.join(folder, name))
        names.append(name)
        for suffix, options in (
                ("objstm", ["--object-streams=generate"]),
                ("linear", ["--linearize"]),
                ("crypt", ["--encrypt", "", "owner", "128", "--"])):
            variant = "%s.%s.pdf" % (stem, suffix)
            sh("qpdf", *options, base, os.path.join(folder, variant),
               check=False)
            if os.path.getsize(os.path.join(folder, variant)) > 0:
                names.append(variant)
            else:
                os.remove(os.path.join(folder, variant))
        with open(base, "rb") as f:
            data = f.read()
        damaged = stem + ".cut.pdf"
        with open(os.path.join(folder, damaged), "wb") as f:
            f.write(data[:len(data) // 2])
        names.append(damaged)
    for n in range(200):
        name = "generated %03d.pdf" % n
        with open(os.path.join(folder, name), "wb") as f:
            f.write(test_batch.one_page_pdf(b"/Producer (generator %d)" % n))
        names.append(name)
    os.mkfifo(os.path.join(folder, "hangs.pdf"))
    names.append("hangs.pdf")
    return names


def reference(folder, name):
    """(exit, report, errors) of a plain local run of one document."""
    try:
        done = subprocess.run([q.EXE, "--json", "--warnings", "-f=" + name],
                              cwd=folder, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=TIME_LIMIT)
    except subprocess.TimeoutExpired:
        return ("timeout", None, None)
    return (str(done.returncode), done.stdout, done.stderr)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Worker:
    """One sshd, in a network namespace of its own when the bed can make
    them; start() starts it, once the client's configuration names it."""

    def __init__(self, bed, number, hide=None):
        self.bed, self.number, self.hide = bed, number, hide
        self.login = "w%d" % number
        tag = "%d%d" % (os.getpid() % 10000, number)
        if bed.namespaced:
            self.netns = "qbatch%s" % tag
            self.address, self.port = "10.213.%d.2" % number, 22
            host_side, inside = "qbh%s" % tag, "qbn%s" % tag
            sh("ip", "netns", "add", self.netns)
            sh("ip", "link", "add", host_side, "type", "veth", "peer",
               "name", inside)
            sh("ip", "link", "set", inside, "netns", self.netns)
            sh("ip", "addr", "add", "10.213.%d.1/24" % number, "dev",
               host_side)
            sh("ip", "link", "set", host_side, "up")
            for command in (["addr", "add", self.address + "/24", "dev",
                             inside], ["link", "set", inside, "up"],
                            ["link", "set", "lo", "up"]):
                sh("ip", "netns", "exec", self.netns, "ip", *command)
            self.host_side = host_side
        else:
            self.netns = None
            self.address, self.port = "127.0.0.1", free_port()
        self.config = os.path.join(bed.folder, "sshd%d.conf" % number)
        with open(self.config, "w") as f:
            f.write("ListenAddress %s:%d\nHostKey %s\n"
                    "AuthorizedKeysFile %s\nPidFile none\nStrictModes no\n"
                    "UsePAM no\nPasswordAuthentication no\n"
                    "KbdInteractiveAuthentication no\n"
                    "PermitRootLogin prohibit-password\nPrintMotd no\n"
                    "MaxStartups 100\nMaxSessions 100\nLogLevel ERROR\n"
                    "SetEnv HOME=%s\n"
                    % (self.address, self.port, bed.host_key,
                       bed.authorized, bed.home))

    def start(self):
        command = [SSHD, "-D", "-f", self.config,
                   "-E", os.path.join(self.bed.folder, "sshd%d.log" %
                                      self.number)]
        if self.hide:
            # A machine without quillon: its folder is an empty one there.
            command = ["unshare", "--mount", "--propagation", "private",
                       "sh", "-c", 'mount -t tmpfs none "$0" && exec "$@"',
                       self.hide] + command
        if self.netns:
            command = ["ip", "netns", "exec", self.netns] + command
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL)
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.bed.ssh(self.login, "true").returncode == 0:
                return
            time.sleep(0.2)
        raise AssertionError("sshd %s did not answer" % self.login)

    def pids(self):
        """The machine's processes: its sshd and what runs below it."""
        if self.netns:
            return [int(p) for p in
                    sh("ip", "netns", "pids", self.netns).stdout.split()]
        return [self.process.pid] + descendants(self.process.pid)

    def stopped_with_a_job(self):
        """Stops every process of the machine (SIGSTOP); true when one of
        them is more than the listening sshd, else lets them go on."""
        pids = self.pids()
        kill_all(pids, signal.SIGSTOP)
        if set(self.pids()) - {self.process.pid}:
            return True
        kill_all(pids, signal.SIGCONT)
        return False

    def kill(self):
        """Kills the machine's sshd and every job it runs; returns how many
        processes ran there beside the listening sshd."""
        pids = self.pids()
        kill_all(pids)
        self.process.wait()
        return len(set(pids) - {self.process.pid})

    def remove(self):
        self.kill()
        if self.netns:
            sh("ip", "link", "del", self.host_side, check=False)
            sh("ip", "netns", "del", self.netns, check=False)


class Bed:
    """The key, the ssh client's configuration and the workers."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quillon_workers_")
        self.namespaced = self.can_make_namespaces()
        if self.namespaced:
            print("workers: sshd in network namespaces of their own",
                  file=sys.stderr)
            os.makedirs("/run/sshd", exist_ok=True)
        else:
            print("workers: network namespaces cannot be made here (no "
                  "root?): the workers are sshd on 127.0.0.1 ports",
                  file=sys.stderr)
        self.key = os.path.join(self.folder, "key")
        self.host_key = os.path.join(self.folder, "host_key")
        for path in (self.key, self.host_key):
            sh("ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", path)
        self.authorized = os.path.join(self.folder, "authorized_keys")
        shutil.copy(self.key + ".pub", self.authorized)
        self.ssh_config = os.path.join(self.folder, "ssh_config")
        # The workers' shells start from a home of the bed's own, not
        # from this machine's: what the host's startup files do (a tool
        # waiting for its lock) stays out of the test. That home's shell
        # talks on both streams as it starts, as many real logins do.
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.home)
        with open(os.path.join(self.home, ".bashrc"), "w") as f:
            f.write("echo '%s'\necho '%s' >&2\n" % LOGIN_NOISE)
        self.workers = []
        self.write_ssh_config([])

    @staticmethod
    def can_make_namespaces():
        if os.environ.get("QUILLON_WORKERS_ON_LOOPBACK"):
            return False
        name = "qbatchprobe%d" % os.getpid()
        made = subprocess.run(["ip", "netns", "add", name],
                              capture_output=True).returncode == 0
        if made:
            sh("ip", "netns", "del", name, check=False)
        return made

    def write_ssh_config(self, workers):
        with open(self.ssh_config, "w") as f:
            for worker in workers:
                f.write("Host %s\n  HostName %s\n  Port %d\n"
                        % (worker.login, worker.address, worker.port))
            f.write("Host *\n  IdentityFile %s\n  IdentitiesOnly yes\n"
                    "  StrictHostKeyChecking no\n"
                    "  UserKnownHostsFile /dev/null\n  LogLevel ERROR\n"
                    "  BatchMode yes\n  ConnectTimeout 5\n" % self.key)

    def add(self, number, hide=None):
        worker = Worker(self, number, hide)
        self.workers.append(worker)
        self.write_ssh_config(self.workers)
        worker.start()
        return worker

    def ssh(self, login, command):
        return subprocess.run(["ssh", "-F", self.ssh_config, login, command],
                              capture_output=True, stdin=subprocess.DEVNULL)

    def remove(self):
        for worker in self.workers:
            worker.remove()
        shutil.rmtree(self.folder, ignore_errors=True)


class Workers(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.bed = Bed()
        try:
            for number in range(1, WORKERS + 1):
                cls.bed.add(number)
            cls.docs = os.path.join(cls.bed.folder, "docs")
            os.makedirs(cls.docs)
            cls.names = make_documents(cls.docs)
            cls.expected = {n: reference(cls.docs, n) for n in cls.names}
        except BaseException:
            cls.bed.remove()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.bed.remove()

    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="out_", dir=self.bed.folder)

    def tearDown(self):
        shutil.rmtree(self.out, ignore_errors=True)

    def environment(self):
        return dict(os.environ, QUILLON=q.EXE,
                    PARALLEL_SSH="ssh -F " + self.bed.ssh_config)

    def command(self, logins, extra=()):
        command = [BATCH, "-o", self.out, "-j", "2", "-t", str(TIME_LIMIT)]
        for login in logins:
            command += ["-S", login]
        return command + list(extra)

    def start(self, logins):
        """quillon-batch over every document, in a session of its own."""
        process = subprocess.Popen(
            self.command(logins), cwd=self.docs, env=self.environment(),
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, start_new_session=True)
        process.stdin.write("".join(n + "\n" for n in self.names).encode())
        process.stdin.close()
        return process

    def finish(self, process):
        with process.stderr:
            stderr = process.stderr.read().decode()
        self.assertEqual(process.wait(timeout=900), 0, stderr)
        return stderr

    def joblog(self):
        """(seq, host, exit) of every line of the job log."""
        try:
            with open(os.path.join(self.out, "joblog")) as f:
                lines = f.read().splitlines()[1:]
        except FileNotFoundError:
            return []
        return [(int(l.split("\t")[0]), l.split("\t")[1], l.split("\t")[6])
                for l in lines if l.count("\t") >= 8]

    def check_every_document_once(self):
        with open(os.path.join(self.out, "summary.tsv"), "rb") as f:
            lines = f.read().decode().split("\n")[:-1]
        rows = [line.split("\t") for line in lines[1:]]
        self.assertEqual([row[0] for row in rows], self.names)
        for number, row in enumerate(rows, 1):
            name = row[0]
            code, report, errors = self.expected[name]
            self.assertEqual(row[1], code, name)
            if report is None:
                continue
            stem = "%d-%s" % (number, name)
            with open(os.path.join(self.out, stem + ".jsonl"), "rb") as f:
                self.assertEqual(f.read(), report, name)
            with open(os.path.join(self.out, stem + ".err.jsonl"),
                      "rb") as f:
                self.assertEqual(f.read(), errors, name)

    def wait_for(self, condition, process, what):
        deadline = time.time() + 600
        while not condition():
            self.assertIsNone(process.poll(), "the run ended before " + what)
            self.assertLess(time.time(), deadline, what)
            time.sleep(0.05)

    def test_every_document_once_and_every_machine_at_work(self):
        self.assertGreater(len(self.names), 300)
        self.assertIn("timeout", [e[0] for e in self.expected.values()])
        logins = ["2/w%d" % n for n in range(1, WORKERS + 1)] + ["1/:"]
        self.finish(self.start(logins))
        self.check_every_document_once()
        worked = {host for _, host, code in self.joblog() if code == "0"}
        self.assertEqual(worked, {"w1", "w2", "w3", ":"})

    def test_a_machine_lost_in_the_middle_costs_no_document(self):
        logins = ["2/w%d" % n for n in range(1, WORKERS + 1)]
        process = self.start(logins)
        worker = self.bed.workers[1]
        # Killed once it has finished a job, at a moment when it runs the
        # next ones: its processes are stopped first, so that a short job
        # cannot end between the look and the kill.
        self.wait_for(lambda: any(host == "w2" for _, host, _ in
                                  self.joblog()), process, "w2 did a job")
        try:
            self.wait_for(worker.stopped_with_a_job, process,
                          "w2 stopped while it runs a job")
            running = worker.kill()
            self.assertIsNone(process.poll())
            self.assertGreater(running, 0, "no job was running on w2")
            self.finish(process)
        finally:
            if process.poll() is None:
                kill_all([process.pid] + descendants(process.pid))
                process.wait()
            worker.start()
        self.check_every_document_once()
        log = self.joblog()
        self.assertTrue([seq for seq, host, code in log
                         if host == "w2" and code == "0"])
        done = {seq for seq, _, code in log if code == "0"}
        self.assertEqual(len(done), max(done))

    def test_the_controller_killed_and_resumed_reports_each_once(self):
        logins = ["2/w1", "2/w2", "1/:"]
        process = self.start(logins)
        self.wait_for(lambda: len(self.joblog()) >= 10, process,
                      "ten jobs were done")
        session = process.pid
        kill_all([session] + descendants(session))
        process.wait()
        # The jobs on the workers end as their connection drops.
        deadline = time.time() + 60
        while running_with(self.out):
            self.assertLess(time.time(), deadline, "jobs left running")
            time.sleep(0.2)
        before = self.joblog()
        finished = {seq for seq, _, code in before if code == "0"}
        rows = {seq: os.stat(os.path.join(self.out, "rows", str(seq)))
                .st_mtime_ns for seq in finished}

        done = subprocess.run(self.command(logins, ["--resume"]),
                              cwd=self.docs, env=self.environment(),
                              capture_output=True, timeout=900)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.check_every_document_once()
        after = [seq for seq, _, code in self.joblog() if code == "0"]
        self.assertEqual(len(after), len(set(after)))  # none done twice
        self.assertEqual(len(set(after)), max(after))
        self.assertTrue(finished < set(after))
        for seq, stamp in rows.items():
            self.assertEqual(os.stat(os.path.join(self.out, "rows", str(seq)))
                             .st_mtime_ns, stamp, seq)

    def test_pages_and_index_made_over_the_workers(self):
        # --html: the workers write the pages into the shared folder, and
        # each equals the page of a plain local run.
        some = [n for n in self.names if n != "hangs.pdf"][:40]
        done = subprocess.run(
            self.command(["1/w1", "1/w2"], ["--html"] + some), cwd=self.docs,
            env=self.environment(), capture_output=True, timeout=600)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows, _ = test_batch.index_rows(self.out)
        self.assertEqual([r["file"] for r in rows], some)
        for number, name in enumerate(some, 1):
            local = subprocess.run(
                [q.EXE, "--html", "--warnings", "-f=" + name], cwd=self.docs,
                capture_output=True, timeout=120)
            self.assertEqual(rows[number - 1]["href"], urllib.parse.quote(
                "%d-%s.html" % (number, name), safe=""))
            with open(os.path.join(self.out, "%d-%s.html" % (number, name)),
                      "rb") as f:
                self.assertEqual(f.read(), local.stdout, name)
        self.assertEqual({host for _, host, code in self.joblog()
                          if code == "0"}, {"w1", "w2"})

    def test_what_a_login_shell_says_is_no_verdict_on_the_machine(self):
        said = self.bed.ssh("w1", "true")
        self.assertEqual((said.stdout.decode().strip(),
                          said.stderr.decode().strip()), LOGIN_NOISE,
                         "the workers' shells do not start from the bed's "
                         "home")
        some = self.names[:5]
        cases = (
            # A noisy but complete machine is kept, and does the work.
            (["1/w1"], 0, None, {"w1"}),
            # A machine that cannot be reached is left out, with what ssh
            # said; with no other machine the run stops before any job.
            (["1/nowhere.invalid"], 2,
             b"machine 1/nowhere.invalid left out: cannot be reached ",
             set()),
            (["1/nowhere.invalid", "1/w2"], 0,
             b"machine 1/nowhere.invalid left out: cannot be reached ",
             {"w2"}),
        )
        for logins, code, said, hosts in cases:
            with self.subTest(logins=logins):
                shutil.rmtree(self.out, ignore_errors=True)
                done = subprocess.run(
                    self.command(logins, some), cwd=self.docs,
                    env=self.environment(), capture_output=True,
                    timeout=600)
                self.assertEqual(done.returncode, code, done.stderr)
                if said is None:
                    self.assertNotIn(b"left out", done.stderr)
                else:
                    self.assertIn(said, done.stderr)
                self.assertEqual({host for _, host, _ in self.joblog()},
                                 hosts)
                if code == 0:
                    with open(os.path.join(self.out, "summary.tsv")) as f:
                        rows = [line.split("\t") for line in
                                f.read().split("\n")[1:-1]]
                    self.assertEqual([(r[0], r[1]) for r in rows],
                                     [(n, self.expected[n][0])
                                      for n in some])

    def test_a_machine_without_quillon_is_left_out_and_said_so(self):
        if not self.bed.namespaced:
            self.skipTest("hiding quillon from one machine needs a mount "
                          "namespace (root)")
        hidden = self.bed.add(9, hide=os.path.dirname(q.EXE))
        try:
            some = self.names[:20]
            done = subprocess.run(
                self.command(["2/w9", "2/w1"], some), cwd=self.docs,
                env=self.environment(), capture_output=True, timeout=600)
        finally:
            hidden.remove()
            self.bed.workers.remove(hidden)
            self.bed.write_ssh_config(self.bed.workers)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"machine 2/w9 left out: no " + q.EXE.encode(),
                      done.stderr)
        with open(os.path.join(self.out, "summary.tsv")) as f:
            rows = [line.split("\t") for line in f.read().split("\n")[1:-1]]
        self.assertEqual([(r[0], r[1]) for r in rows],
                         [(n, self.expected[n][0]) for n in some])
        self.assertEqual({host for _, host, _ in self.joblog()}, {"w1"})


if __name__ == "__main__":
    unittest.main()
