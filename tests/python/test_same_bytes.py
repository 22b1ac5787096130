"""A run here is the run dreadmoor-sim computes: the same state bytes, the same rows."""

import pytest

import dreadmoor
from conftest import read_bytes

# seed, Run's keywords, dreadmoor-sim's options, steps
CASES = [
    (7, {"dt": 0.05}, ["--dt", "0.05"], 60),
    (1, {"dt": "1/60"}, ["--dt", "1/60"], 900),
    (1, {"dt": 1 / 60}, ["--dt", "1/60"], 1),
    (3, {"dt": 0.1}, ["--dt", "0.1"], 0),
    (11, {"dt": 0.05, "humans": 60, "zombies": 5, "width": 640, "height": 480},
     ["--dt", "0.05", "--humans", "60", "--zombies", "5", "--width", "640", "--height", "480"],
     400),
]


@pytest.mark.parametrize("seed,keywords,options,steps", CASES)
def test_a_saved_run_is_dreadmoor_sims_state_at_that_step(tmp_path, sim, seed, keywords,
                                                          options, steps):
    run = dreadmoor.Run(seed=seed, **keywords)
    assert run.step(steps) == steps
    run.save(tmp_path / "python.state")
    sim("--seed", seed, *options, "--seconds", repr(steps * run.dt), "--csv", tmp_path / "c.csv",
        "--save-state", tmp_path / "sim.state")
    expected = read_bytes(tmp_path / "sim.state")
    assert read_bytes(tmp_path / "python.state") == expected
    assert run.state() == expected


def test_counts_are_the_csv_rows(tmp_path, sim):
    sim("--seed", 4, "--dt", "0.05", "--seconds", 60, "--every", 1, "--csv", tmp_path / "run.csv")
    lines = (tmp_path / "run.csv").read_text().splitlines()
    run = dreadmoor.Run(seed=4, dt=0.05)
    counts = run.counts()
    assert ",".join(counts) == lines[0]
    rows = []
    for second in range(61):
        run.run_until(second)
        values = list(run.counts().values())
        rows.append("%.6f," % values[0] + ",".join(str(v) for v in values[1:]))
    assert rows == lines[1:]


def test_a_run_loaded_from_its_state_goes_on_as_the_run_that_saved_it(tmp_path):
    whole = dreadmoor.Run(seed=5, dt=0.05)
    whole.step(500)
    first = dreadmoor.Run(seed=5, dt=0.05)
    first.step(200)
    first.save(tmp_path / "half.state")
    for source in (tmp_path / "half.state", str(tmp_path / "half.state"), first.state()):
        resumed = dreadmoor.Run.load(source)
        assert resumed.steps == 200
        resumed.step(300)
        assert resumed.state() == whole.state()
        assert resumed.outcome == whole.outcome


def test_the_outcome_is_dreadmoor_sims(sim):
    done = sim("--seed", 1, "--seconds", 60, "--csv", "/dev/null")
    run = dreadmoor.Run(seed=1)
    run.run_until(60)
    outcome = run.outcome
    assert outcome["winner"] == "zombies"
    assert f"zombies won at {outcome['time']:.3f} s" in done.stdout


def test_a_run_stops_past_its_agent_limit_as_dreadmoor_sim_does(tmp_path, sim):
    sim("--seed", 1, "--dt", "0.05", "--seconds", 2000, "--max-agents", 60,
        "--csv", tmp_path / "c.csv", "--save-state", tmp_path / "sim.state")
    run = dreadmoor.Run(seed=1, dt=0.05, max_agents=60)
    taken = run.run_until(2000)
    assert run.stopped_at_agent_limit
    assert taken == run.steps < 40000
    assert run.step(10) == 0
    assert run.state() == read_bytes(tmp_path / "sim.state")
