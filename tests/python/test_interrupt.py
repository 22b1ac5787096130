"""Ctrl-C during an experiment: the runs stop, the tables keep what is there, Python gets its
KeyboardInterrupt, and resume=True finishes the folder of an experiment never stopped. Ctrl-C
while a run steps: KeyboardInterrupt, with the run at a whole step that goes on as ever."""

import filecmp
import os
import signal
import subprocess
import sys
import threading
import time

import pytest

import dreadmoor

EXPERIMENT = dict(seed=1, runs=4, seconds=600, dt="1/240", max_agents=20000)

SCRIPT = f"""
import dreadmoor, sys
try:
    dreadmoor.experiment(sys.argv[1], **{EXPERIMENT!r})
except KeyboardInterrupt:
    print("interrupted", flush=True)
    sys.exit(3)
print("finished", flush=True)
"""


def test_ctrl_c_stops_an_experiment_and_resume_finishes_it(tmp_path):
    folder = tmp_path / "stopped"
    child = subprocess.Popen([sys.executable, "-c", SCRIPT, str(folder)],
                             stdout=subprocess.PIPE, text=True, start_new_session=True)
    # Once a run is under way, Ctrl-C as a terminal sends it: to the whole process group.
    deadline = time.monotonic() + 60
    while not list(folder.glob(".*")) and time.monotonic() < deadline:
        time.sleep(0.05)
    time.sleep(0.1)
    os.killpg(child.pid, signal.SIGINT)
    out, _ = child.communicate(timeout=120)
    assert (child.returncode, out.strip()) == (3, "interrupted")
    runs = dreadmoor.read_experiment(folder)["runs"]
    assert "interrupted" in set(runs["end_reason"]) and len(runs) <= 4

    tables = dreadmoor.experiment(folder, resume=True, **EXPERIMENT)
    assert "interrupted" not in set(tables["runs"]["end_reason"])
    dreadmoor.experiment(tmp_path / "whole", **EXPERIMENT)
    for name in ("experiment.txt", "runs.csv", "series.csv", "summary.csv"):
        assert filecmp.cmp(folder / name, tmp_path / "whole" / name, shallow=False), name


# Seed 1 at 1/60 s for ten hours: millions of steps, seconds of stepping at the least.
LONG_STEPS = 2_160_000


@pytest.mark.parametrize("stepping", [lambda run: run.run_until(36000),
                                      lambda run: run.step(LONG_STEPS)],
                         ids=["run_until", "step"])
def test_ctrl_c_ends_stepping_at_a_whole_step_and_the_run_goes_on(stepping):
    run = dreadmoor.Run(seed=1)
    # Sent from another thread once the stepping has let go of the GIL, as a notebook's
    # interrupt comes while the call runs.
    sender = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
    sender.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            stepping(run)
    finally:
        sender.cancel()
        sender.join()
    assert 0 < run.steps < LONG_STEPS
    straight = dreadmoor.Run(seed=1)
    straight.step(run.steps)
    assert run.state() == straight.state()
    run.step(600)
    straight.step(600)
    assert run.state() == straight.state()
