"""Ctrl-C during an experiment: the runs stop, the tables keep what is there, Python gets its
KeyboardInterrupt, and resume=True finishes the folder of an experiment never stopped."""

import filecmp
import os
import signal
import subprocess
import sys
import time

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
