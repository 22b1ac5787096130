"""A Run that logs its events hands its epidemic as DataFrames, the tables dreadmoor-sim
writes for the same run."""

import io

import pandas
import pytest

import dreadmoor

# Seed 4 at 0.05 s: 31 infections, the humans winning at 256 s.
SEED, DT, SECONDS = 4, 0.05, 600


@pytest.fixture(scope="module")
def logged():
    run = dreadmoor.Run(seed=SEED, dt=DT, events=True)
    run.run_until(SECONDS)
    return run


def test_the_tables_are_those_of_dreadmoor_sim(logged, sim, tmp_path):
    sim("--seed", SEED, "--dt", DT, "--seconds", SECONDS, "--quiet", "--csv", "/dev/null",
        "--events", tmp_path / "events.csv", "--epi", tmp_path / "epi.csv",
        "--linelist", tmp_path / "cases.csv", "--rt", tmp_path / "rt.csv")
    files = {"events": "events.csv", "measures": "epi.csv", "line_list": "cases.csv",
             "contacts": "cases-contacts.csv", "rt": "rt.csv"}
    for method, name in files.items():
        expected = pandas.read_csv(tmp_path / name)
        pandas.testing.assert_frame_equal(getattr(logged, method)(), expected, obj=method)


def test_the_measures_and_intervals_agree(logged):
    measures = logged.measures().iloc[0]
    assert measures["r_index"] == pytest.approx(0.85)
    assert measures["r0_mass_action"] == pytest.approx(31 / 51, abs=1e-6)
    assert measures["attack_rate"] == pytest.approx(31 / 35, abs=1e-6)
    pairs = logged.intervals()
    assert len(pairs) == measures["infections"]
    complete = pairs[(pairs["infector_closed"] == 1) & pairs["generation_interval_s"].notna()]
    assert len(complete) == measures["generation_pairs"]
    assert complete["generation_interval_s"].mean() == pytest.approx(
        measures["generation_interval_s"], abs=1e-6)
    cases = logged.line_list()
    contacts = logged.contacts()
    # The contacts join onto the line list, as epicontacts joins them.
    assert set(contacts["from"]) <= set(cases["case"])
    assert set(contacts["to"]) <= set(cases["case"])
    assert cases["victims"].sum() == len(contacts)


def test_logging_changes_nothing_of_the_run(logged):
    plain = dreadmoor.Run(seed=SEED, dt=DT)
    plain.run_until(SECONDS)
    assert plain.counts() == logged.counts()
    assert plain.state() == logged.state()


def test_a_run_without_its_events_from_the_start_has_no_epidemic(logged):
    for run in (dreadmoor.Run(seed=1), dreadmoor.Run.load(logged.state())):
        with pytest.raises(ValueError, match="does not log its events"):
            run.measures()
