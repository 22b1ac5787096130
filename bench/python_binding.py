#!/usr/bin/python3
"""What the Python module costs over dreadmoor-sim: steps per second at the starting
population and at 100,000 agents, and agents() at 1,000,000 agents (time and memory).

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_binding.py \
        build/release/tools/dreadmoor-sim

Each figure is the best of a few repetitions, on a machine shared with other work.
"""

import os
import subprocess
import sys
import tempfile
import time

# Imported before measuring: its own memory is not agents()'.
import numpy  # noqa: F401

import dreadmoor

REPEATS = 3


def best(measure):
    return min(measure() for _ in range(REPEATS))


def sim_seconds(sim, *args):
    start = time.perf_counter()
    subprocess.run([sim, *map(str, args)], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def python_seconds(make, steps, one_at_a_time):
    run = make()
    start = time.perf_counter()
    if one_at_a_time:
        for _ in range(steps):
            run.step()
    else:
        run.step(steps)
    return time.perf_counter() - start


def report(label, steps, seconds):
    print(f"{label:58s} {steps / seconds:12,.0f} steps/s  ({seconds:.3f} s)")


def starting_population(sim):
    # Seed 1 at 1/60 s for ten simulated minutes: 55 agents, 90 once the dead have risen.
    steps = 36000
    print(f"Seed 1, dt 1/60, {steps} steps (the starting population, 55 to 90 agents):")
    report("dreadmoor-sim (a process, one CSV row a minute)", steps,
           best(lambda: sim_seconds(sim, "--seed", 1, "--dt", "1/60", "--seconds", 600,
                                    "--every", 60, "--csv", "/dev/null")))
    make = lambda: dreadmoor.Run(seed=1, dt="1/60")  # noqa: E731
    report("Python, run.step(36000)", steps, best(lambda: python_seconds(make, steps, False)))
    report("Python, run.step() 36000 times", steps,
           best(lambda: python_seconds(make, steps, True)))


def hundred_thousand(sim, folder):
    # The seed-1 explosion at 0.05 s, the population the program really reaches.
    run = dreadmoor.Run(seed=1, dt=0.05, max_agents=10**6)
    while run.counts()["agents"] < 100000:
        run.step(20)
    state = os.path.join(folder, "100k.state")
    run.save(state)
    agents, at = run.counts()["agents"], run.steps
    steps = 40
    print(f"\nSeed 1, dt 0.05, {steps} steps from step {at} ({agents:,} agents):")
    # The process's start and the state's loading, taken off by a resume that takes no step.
    startup = best(lambda: sim_seconds(sim, "--resume", state, "--seconds", at * 0.05,
                                       "--csv", "/dev/null"))
    whole = best(lambda: sim_seconds(sim, "--resume", state, "--seconds", (at + steps) * 0.05,
                                     "--every", 1000, "--csv", "/dev/null"))
    report("dreadmoor-sim --resume (less its start and loading)", steps, whole - startup)
    make = lambda: dreadmoor.Run.load(state)  # noqa: E731
    report(f"Python, run.step({steps})", steps, best(lambda: python_seconds(make, steps, False)))
    report(f"Python, run.step() {steps} times", steps,
           best(lambda: python_seconds(make, steps, True)))


def status_kib(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise KeyError(field)


def a_million():
    run = dreadmoor.Run(seed=1, humans=700000, zombies=300000, max_agents=2 * 10**6)
    print(f"\nagents() at {run.counts()['agents']:,} agents (a starting population of 700,000 "
          "humans and 300,000 zombies):")
    # The first call's peak: later calls reuse the memory the earlier ones gave back.
    before = status_kib("VmRSS")
    with open("/proc/self/clear_refs", "w") as clear:
        clear.write("5")  # the peak starts again from here
    start = time.perf_counter()
    agents = run.agents()
    times = [time.perf_counter() - start]
    peak = status_kib("VmHWM") - before
    held = sum(array.nbytes for array in agents.values())
    del agents
    for _ in range(REPEATS - 1):
        start = time.perf_counter()
        run.agents()
        times.append(time.perf_counter() - start)
    n = run.counts()["agents"]
    print(f"  {min(times) * 1000:.0f} ms (best of {REPEATS}); the arrays hold {held / 1e6:.1f} MB "
          f"({held / n:.0f} bytes an agent); the process grew by {peak / 1024:.1f} MiB at most "
          f"({peak * 1024 / n:.0f} bytes an agent)")


def main():
    sim = sys.argv[1] if len(sys.argv) > 1 else "build/release/tools/dreadmoor-sim"
    starting_population(sim)
    with tempfile.TemporaryDirectory() as folder:
        hundred_thousand(sim, folder)
    a_million()


if __name__ == "__main__":
    main()
