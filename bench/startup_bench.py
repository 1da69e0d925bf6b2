#!/usr/bin/env python3
"""Start-up, arrival, memory and CPU figures of the real program.

Run by bench/startup.sh, which starts the X server and the session bus and
passes the folder of the programs. Every figure is printed with its goal (or
its floor) beside it; each timed figure is the median of RUNS runs.

The program tells when things happen through its timing log
("vermio.app.timing"); this script stamps each log line as it arrives on the
program's stderr, so that a figure counts from the moment the process was
started, as a user waiting for the window would. A build from before the
timing log gets the figures that need no log line (arrival to window, memory,
idle CPU) and "n/a" for the others, so that a change can be measured against
the build before it.

Under a scaled display (QT_SCALE_FACTOR, which the program inherits) the
window and its elements are that many times larger on the screen, and the
clicks are placed accordingly.
"""

import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

TITLE = "Vermio USB R4 Gaming Mouse"
LATENCY_US = 1000
SETTLE_MS = 100
READ_COMMANDS = 74
PAGES = ["Sensitivity", "Macro", "Mode Settings", "Help", "Buttons"]
SCALE = float(os.environ.get("QT_SCALE_FACTOR", "1") or "1")


class Program:
    """One run of vermio-mouse with its stderr lines stamped on arrival."""

    def __init__(self, bindir, home, args):
        env = dict(os.environ)
        env["QT_LOGGING_RULES"] = "vermio.app.timing.debug=true\nvermio.model.debug=true"
        self.lines = []
        self.lock = threading.Lock()
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            [os.path.join(bindir, "vermio-mouse"), "--home", home] + args,
            stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stderr:
            with self.lock:
                self.lines.append((time.monotonic(), line.rstrip("\n")))

    def wait_line(self, text, timeout=20.0, after=0, optional=False):
        """The stamp (seconds since the start) and text of the first line after
        index `after` that contains text; (None, None) for an optional line
        that does not come."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                for stamp, line in self.lines[after:]:
                    if text in line:
                        return stamp - self.started, line
            time.sleep(0.002)
        if optional:
            return None, None
        raise RuntimeError(f"the program never said {text!r}; it said:\n" +
                           "\n".join(line for _, line in self.lines[-20:]))

    def line_count(self):
        with self.lock:
            return len(self.lines)

    def peak_memory_mib(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        return float("nan")

    def cpu_seconds(self):
        """CPU time of every thread so far, from the scheduler's nanosecond
        counters."""
        total = 0
        task_dir = f"/proc/{self.process.pid}/task"
        for task in os.listdir(task_dir):
            try:
                with open(f"{task_dir}/{task}/schedstat") as stat:
                    total += int(stat.read().split()[0])
            except FileNotFoundError:
                pass  # a thread that ended since the listing
        return total / 1e9

    def destroy(self, bindir, home):
        subprocess.run([os.path.join(bindir, "vermio-mouse"), "--home", home, "Destroy"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=False).stdout


def visible_window():
    out = xdotool("search", "--onlyvisible", "--name", f"^{TITLE}$").split()
    return out[0] if out else None


def element_rect(skins, file, name):
    """left, top, width, height of an element line in a skin description."""
    with open(os.path.join(skins, file), encoding="latin-1") as ini:
        for line in ini:
            key, _, value = line.strip().partition("=")
            if value.startswith(name + ","):
                fields = value.split(",")
                return [int(f) for f in fields[1:5]]
    raise RuntimeError(f"no element {name} in {file}")


def click_frame_element(skins, window, name):
    geometry = dict(line.split("=") for line in xdotool(
        "getwindowgeometry", "--shell", window).split())
    left, top, width, height = element_rect(skins, "skin_config.ini", name)
    x = int(geometry["X"]) + round((left + width / 2) * SCALE)
    y = int(geometry["Y"]) + round((top + height / 2) * SCALE)
    xdotool("mousemove", str(x), str(y), "click", "1")


def prepare(bindir, work):
    """A home with the default files and a memory file that already holds the
    active profile, made by one run that synchronises the mouse."""
    home = os.path.join(work, "template")
    os.makedirs(home)
    for item in ("skins", "Icon.ico", "IconUnplug.ico"):
        source = os.path.join(bindir, item)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(home, item))
        else:
            shutil.copy(source, home)
    memory = os.path.join(work, "template.mem")
    program = Program(bindir, home, [f"--simulate={memory}", "Hide"])
    wait_synchronised(program)
    program.destroy(bindir, home)
    return home, memory


def fresh_copy(template, memory, work, name):
    home = os.path.join(work, name)
    shutil.rmtree(home, ignore_errors=True)
    shutil.copytree(template, home)
    shutil.copy(memory, home + ".mem")
    return home, home + ".mem"


def sim_args(memory):
    return [f"--simulate={memory}", f"--sim-latency-us={LATENCY_US}"]


def shown_in(line):
    return float(line.split(" shown in ")[1].split(" ms")[0]) if line else float("nan")


def page_figures(program, skins, window, timed):
    """Visits every page once, then switches twice more; the program's own
    figure for each switch."""
    first, later = [], []
    for rounds, names in ((first, PAGES), (later, PAGES + PAGES)):
        for name in names:
            mark = program.line_count()
            click_frame_element(skins, window, name)
            if not timed:
                time.sleep(0.3)
                continue
            _, line = program.wait_line(f"page {name} shown in", after=mark)
            if name != "Buttons" or rounds is later:
                rounds.append(shown_in(line))
    return first or [float("nan")], later or [float("nan")]


def write_figures(program, bindir, home, count):
    """CPU share while writes wait for the mouse: each request rewrites every
    block of a profile (84 acknowledged commands), alternating between two."""
    shares = []
    for i in range(count):
        mark = program.line_count()
        subprocess.run([os.path.join(bindir, "vermio-mousectl"), "--home", home, "apply",
                        str(2 if i % 2 == 0 else 1), "--force"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        _, line = program.wait_line("write took", after=mark, timeout=5, optional=True)
        shares.append(float(line.rsplit("(", 1)[1].split(" %")[0]) if line else float("nan"))
    return shares


def shown_runs(bindir, template, memory, work, runs):
    skins = os.path.join(bindir, "skins")
    figures = {"ready": [], "arrival": [], "peak": [], "first": [], "later": [], "write": []}
    for run in range(runs):
        home, mem = fresh_copy(template, memory, work, f"shown{run}")
        program = Program(bindir, home, sim_args(mem))
        arrived, _ = program.wait_line("claimed the configuration interface")
        window = None
        while window is None:
            window = visible_window()
            if time.monotonic() - program.started > 20:
                raise RuntimeError("the window was not shown")
        shown = time.monotonic() - program.started
        ready, _ = program.wait_line("ready: the event loop is free", timeout=1, optional=True)
        timed = ready is not None
        ready = ready if timed else float("nan")
        _, line = program.wait_line("page Buttons shown in", optional=not timed, timeout=5)
        first, later = page_figures(program, skins, window, timed)
        first.append(shown_in(line))
        peak = program.peak_memory_mib()
        figures["write"] += write_figures(program, bindir, home, 4)
        program.destroy(bindir, home)
        figures["ready"].append(ready * 1000)
        figures["arrival"].append((shown - arrived) * 1000)
        figures["peak"].append(peak)
        figures["first"].append(max(first))
        figures["later"].append(max(later))
        print(f"run {run + 1}: ready {ready * 1000:.0f} ms, arrival to window "
              f"{(shown - arrived) * 1000:.0f} ms, slowest first visit {max(first):.1f} ms, "
              f"slowest later switch {max(later):.1f} ms, peak memory {peak:.1f} MiB",
              flush=True)
    return figures


def wait_synchronised(program):
    """Until the arrival's read (and write) are done; a build without the
    timing log is given a second after it claimed the mouse."""
    program.wait_line("claimed the configuration interface")
    if program.wait_line("mouse arrived; synchronised", timeout=5, optional=True)[0] is None:
        time.sleep(1)


def hidden_runs(bindir, template, memory, work, runs):
    peaks = []
    for run in range(runs):
        home, mem = fresh_copy(template, memory, work, f"hidden{run}")
        program = Program(bindir, home, sim_args(mem) + ["Hide"])
        wait_synchronised(program)
        time.sleep(0.5)
        peaks.append(program.peak_memory_mib())
        program.destroy(bindir, home)
    return peaks


def idle_cpu(bindir, template, memory, work, seconds, connected):
    """CPU share of one core while the window is hidden and nothing changes,
    with 300 other processes running."""
    sleepers = [subprocess.Popen(["sleep", str(seconds + 60)]) for _ in range(300)]
    try:
        home, mem = fresh_copy(template, memory, work, f"idle{int(connected)}")
        args = (sim_args(mem) if connected else []) + ["Hide"]
        program = Program(bindir, home, args)
        if connected:
            wait_synchronised(program)
        time.sleep(2)
        before = program.cpu_seconds()
        time.sleep(seconds)
        used = program.cpu_seconds() - before
        program.destroy(bindir, home)
        return 100 * used / seconds
    finally:
        for sleeper in sleepers:
            sleeper.kill()
            sleeper.wait()


def main():
    bindir, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    idle_seconds = int(os.environ.get("IDLE_SECONDS", "60"))
    template, memory = prepare(bindir, work)
    shown = shown_runs(bindir, template, memory, work, runs)
    hidden = hidden_runs(bindir, template, memory, work, runs)
    idle_away = idle_cpu(bindir, template, memory, work, idle_seconds, False)
    idle_connected = idle_cpu(bindir, template, memory, work, idle_seconds, True)
    def median(values):
        values = [v for v in values if v == v]  # without the figures a build did not give
        return statistics.median(values) if values else float("nan")
    floor = SETTLE_MS + READ_COMMANDS * LATENCY_US / 1000
    print()
    print(f"medians of {runs} runs, simulated mouse at {LATENCY_US} us per report, "
          f"display scale {SCALE:g}")
    print(f"  ready (event loop free after the start)   {median(shown['ready']):7.1f} ms"
          "   goal <= 100 ms")
    print(f"  mouse arrival to visible window            {median(shown['arrival']):7.1f} ms"
          f"   goal <= {floor + 40:.0f} ms (floor {SETTLE_MS} + {READ_COMMANDS} x 1 ms)")
    print(f"  peak memory, every page visited            {median(shown['peak']):7.1f} MiB"
          f"  goal <= {60 if SCALE <= 1 else 90} MiB")
    print(f"  peak memory, started with Hide             {median(hidden):7.1f} MiB"
          "  goal <= 45 MiB")
    print(f"  first visit of a page (slowest)            {median(shown['first']):7.1f} ms"
          "   goal <= 50 ms")
    print(f"  later page switch (slowest)                {median(shown['later']):7.1f} ms"
          "   goal <= 16 ms")
    print(f"  CPU while a write waits for the mouse      {median(shown['write']):7.1f} %"
          "    goal <= 2 % of the wait (floor: BM_WakeUpFloor below)")
    print(f"  CPU idle, hidden, no mouse ({idle_seconds} s)         {idle_away:7.3f} %"
          "    goal <= 0.1 % of a core, 300 processes running")
    print(f"  CPU idle, hidden, mouse connected ({idle_seconds} s)  {idle_connected:7.3f} %"
          "    (the linked-application watcher runs)")


if __name__ == "__main__":
    main()
