"""Runs in threads: the GIL is let go while stepping, and no run shares state with another."""

import threading
import time
from concurrent.futures import ThreadPoolExecutor

import pytest

import dreadmoor

SEEDS = range(1, 9)


def finished(seed):
    run = dreadmoor.Run(seed=seed, dt=0.05, params={"zombie.speed": 10 + seed})
    run.run_until(60)
    return run.state(), run.counts(), run.outcome


def test_runs_in_threads_give_the_results_of_runs_one_after_another():
    one_by_one = [finished(seed) for seed in SEEDS]
    with ThreadPoolExecutor(max_workers=4) as pool:
        in_threads = list(pool.map(finished, SEEDS))
    assert in_threads == one_by_one


def test_python_runs_on_while_a_run_steps():
    # 36,000 steps of 55 to 90 agents: a tenth of a second or more.
    run = dreadmoor.Run(seed=1, dt="1/60")
    worker = threading.Thread(target=run.run_until, args=(600,))
    ticks = 0
    worker.start()
    while worker.is_alive():
        ticks += 1
        time.sleep(0.001)
    worker.join()
    assert run.steps == 36000
    # Held through the whole call, the GIL would have let the loop tick once or twice.
    assert ticks > 10


def test_one_run_used_by_two_threads_at_once_is_refused():
    run = dreadmoor.Run(seed=1, dt="1/60")
    worker = threading.Thread(target=run.run_until, args=(600,))
    worker.start()
    refusals = 0
    while worker.is_alive():
        try:
            run.counts()
        except RuntimeError as refused:
            assert "in use by another thread" in str(refused)
            refusals += 1
    worker.join()
    assert refusals > 0
    assert run.steps == 36000
