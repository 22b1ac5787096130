"""Dreadmoor for Python: the outbreak simulation's runs, states, parameters and experiments.

    import dreadmoor
    run = dreadmoor.Run(seed=7, dt=0.05)
    run.run_until(60)
    run.counts(), run.outcome, run.agents()['x']

Runs go through the same C++ run core as dreadmoor-sim, so a run here is the run the command
computes, byte for byte; stepping lets go of the GIL, so runs in threads run in parallel.
"""

import io
import os
import warnings

from dreadmoor._core import Run, parameters, _experiment, _DEFAULT_MAX_RUNS

__all__ = ["Run", "parameters", "read_experiment", "experiment"]

_TABLES = ("runs", "series", "timings", "events", "summary")


def read_experiment(folder):
    """The tables of an experiment's folder as pandas DataFrames, keyed runs, series, timings,
    events and summary. A table the folder lacks (a shard has no summary) is None; a table a kill
    left as NAME.partial is read from that, whole rows only."""
    import pandas

    folder = os.fspath(folder)
    if not os.path.isdir(folder):
        raise ValueError(f"{folder} is not a folder")
    if not os.path.exists(os.path.join(folder, "experiment.txt")):
        raise ValueError(f"{folder} holds no experiment (no experiment.txt)")
    tables = {}
    for name in _TABLES:
        path = os.path.join(folder, name + ".csv")
        if not os.path.exists(path) and os.path.exists(path + ".partial"):
            path += ".partial"
        tables[name] = _read_table(pandas, path) if os.path.exists(path) else None
    return tables


def _read_table(pandas, path):
    with open(path, "rb") as table:
        text = table.read()
    # A kill may leave a last line without its newline: it is not a row yet.
    text = text[: text.rfind(b"\n") + 1]
    return pandas.read_csv(io.BytesIO(text))


def experiment(out, *, seed, runs=1, seconds=600, every=1, max_agents=200000,
               max_runs=_DEFAULT_MAX_RUNS, resume=False, params=None, **grid):
    """Runs an experiment into the folder out with dreadmoor-sim --out's engine and returns
    its tables as read_experiment does.

    grid: dt, humans, zombies, width and height, each one value, a list ([1/60, 0.05]) or a
    range as text ('0.01:0.1:0.01'); params: model parameters by dotted name, likewise
    ({'zombie.speed': [20, 30]}). The axes are the grid's keywords in the order given, then
    params in theirs, the last varying fastest. resume=True goes on with an interrupted
    experiment in out. Bad values raise ValueError with dreadmoor-sim's one-line refusal;
    runs stopped at their agent limit are noted as warnings."""
    options = {"seed": seed, "runs": runs, "seconds": seconds, "every": every,
               "max_agents": max_agents, "max_runs": max_runs}
    notes = _experiment(os.fspath(out), options, grid, params or {}, bool(resume))
    for note in notes:
        warnings.warn(note, stacklevel=2)
    return read_experiment(out)
