#!/usr/bin/python3
"""Fifty seeds at two time steps, run from Python in threads: the share of runs the zombies
win, and the median living humans and zombies over time.

    PYTHONPATH=build/release/python /usr/bin/python3 docs/python-example.py [PICTURE.png]

The picture goes beside this script (docs/python-example.png) unless a path is given.
"""

import os
import sys
from concurrent.futures import ThreadPoolExecutor

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import dreadmoor  # noqa: E402

SEEDS = range(1, 51)
STEPS = {"1/60": "1/60 s", "0.05": "0.05 s"}
SECONDS = 300


def outbreak(seed, dt):
    """One run, its living humans and zombies every second, and who won."""
    run = dreadmoor.Run(seed=seed, dt=dt, max_agents=20000)
    humans, zombies = [], []
    for second in range(SECONDS + 1):
        run.run_until(second)  # lets go of the GIL: the other threads' runs go on meanwhile
        counts = run.counts()
        humans.append(counts["living_humans_gender0"] + counts["living_humans_gender1"])
        zombies.append(counts["living_zombies"])
    return run.outcome["winner"], humans, zombies


def wilson(wins, n, z=1.96):
    """The 95% Wilson interval of a share."""
    share = wins / n
    centre = (share + z * z / (2 * n)) / (1 + z * z / n)
    half = z * np.sqrt(share * (1 - share) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return centre - half, centre + half


def main():
    picture = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "python-example.png")
    results = {}
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        for dt in STEPS:
            results[dt] = list(pool.map(lambda seed: outbreak(seed, dt), SEEDS))

    figure, (shares, populations) = plt.subplots(
        1, 2, figsize=(11, 4.2), width_ratios=[1, 2.4])
    times = np.arange(SECONDS + 1)
    for i, (dt, label) in enumerate(STEPS.items()):
        winners = [winner for winner, _, _ in results[dt]]
        wins, n = winners.count("zombies"), len(winners)
        low, high = wilson(wins, n)
        shares.bar(i, wins / n, color="tab:green", alpha=0.7)
        shares.errorbar(i, wins / n, yerr=[[wins / n - low], [high - wins / n]], color="black",
                        capsize=6)
        shares.text(i, 0.03, f"{wins} of {n}", ha="center")
        humans = np.median([h for _, h, _ in results[dt]], axis=0)
        zombies = np.median([z for _, _, z in results[dt]], axis=0)
        style = "-" if i == 0 else "--"
        populations.plot(times, humans, style, color="tab:blue", label=f"humans, dt {label}")
        populations.plot(times, zombies, style, color="tab:green", label=f"zombies, dt {label}")
    shares.set_xticks(range(len(STEPS)), [f"dt {label}" for label in STEPS.values()])
    shares.set_ylim(0, 1.05)
    shares.set_ylabel("share of runs won by the zombies")
    shares.set_title(f"{len(SEEDS)} seeds, 95% intervals")
    populations.set_xlabel("simulated seconds")
    populations.set_ylabel("median living agents")
    populations.set_title("Median populations over the seeds")
    populations.legend()
    figure.tight_layout()
    figure.savefig(picture, dpi=100)
    print(f"wrote {picture}")


if __name__ == "__main__":
    main()
