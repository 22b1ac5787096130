"""experiment() runs dreadmoor-sim --out's engine; read_experiment() reads any such folder."""

import filecmp
import os
import shutil

import pandas
import pytest

import dreadmoor

SAME_FILES = ["experiment.txt", "runs.csv", "series.csv", "events.csv", "linelist.csv",
              "linelist-contacts.csv", "rt.csv", "summary.csv"]


def test_an_experiment_is_the_folder_dreadmoor_sim_writes(tmp_path, sim):
    tables = dreadmoor.experiment(tmp_path / "python", seed=3, runs=3, seconds=30,
                                  dt=["1/60", 0.05], humans=[30, 35], max_agents=5000)
    sim("--seed", 3, "--runs", 3, "--seconds", 30, "--dt", "1/60,0.05", "--humans", "30,35",
        "--max-agents", 5000, "--out", tmp_path / "sim")
    for name in SAME_FILES:
        assert filecmp.cmp(tmp_path / "python" / name, tmp_path / "sim" / name, shallow=False), name
    assert len(tables["runs"]) == 12
    assert len(tables["timings"]) == 12
    assert len(tables["summary"]) == 4
    assert list(tables["series"].columns[:7]) == ["run", "seed", "dt", "humans", "zombies",
                                                  "width", "height"]
    assert set(tables["runs"]["winner"]) <= {"humans", "zombies", "nobody", "undecided"}


def test_read_experiment_reads_dreadmoor_sims_folder(tmp_path, sim):
    sim("--seed", 1, "--runs", 2, "--seconds", 10, "--dt", "0.05,0.1", "--out", tmp_path)
    tables = dreadmoor.read_experiment(tmp_path)
    assert set(tables) == {"runs", "series", "timings", "events", "line_list", "contacts", "rt",
                           "summary", "design", "sensitivity"}
    assert tables["design"] is None and tables["sensitivity"] is None, "a grid has no design"
    for name, file in (("runs", "runs"), ("series", "series"), ("timings", "timings"),
                       ("events", "events"), ("line_list", "linelist"),
                       ("contacts", "linelist-contacts"), ("rt", "rt"), ("summary", "summary")):
        pandas.testing.assert_frame_equal(tables[name],
                                          pandas.read_csv(tmp_path / f"{file}.csv"))
    assert tables["runs"]["dt"].tolist() == [0.05, 0.05, 0.1, 0.1]


def test_read_experiment_reads_a_designs_points_and_indices(tmp_path, sim):
    sim("--seed", 1, "--seconds", 10, "--humans", 10, "--design", "sobol", "--vary",
        "human.strength=5:30", "--vary", "seed", "--samples", 4, "--out", tmp_path)
    tables = dreadmoor.read_experiment(tmp_path)
    for name in ("design", "sensitivity"):
        pandas.testing.assert_frame_equal(tables[name],
                                          pandas.read_csv(tmp_path / f"{name}.csv"))
    assert tables["design"]["block"].tolist()[:5] == ["A", "B", "AB1", "ABseed", "dummy"]
    first = tables["sensitivity"][tables["sensitivity"]["output"] == "zombies_won"]
    assert first["parameter"].tolist() == ["human.strength", "seed", "dummy"]


def test_a_design_is_the_folder_dreadmoor_sim_writes(tmp_path, sim):
    with pytest.warns(UserWarning, match="rows are not firm"):
        tables = dreadmoor.experiment(tmp_path / "python", seed=2, seconds=10, humans=10,
                                      design="sobol",
                                      vary={"human.strength": (5, 30), "seed": None},
                                      samples=4, outputs=["zombies_won", "attack_rate"])
    sim("--seed", 2, "--seconds", 10, "--humans", 10, "--design", "sobol", "--vary",
        "human.strength=5:30", "--vary", "seed", "--samples", 4, "--outputs",
        "zombies_won,attack_rate", "--out", tmp_path / "sim")
    for name in SAME_FILES + ["design.csv", "sensitivity.csv"]:
        assert filecmp.cmp(tmp_path / "python" / name, tmp_path / "sim" / name, shallow=False), name
    assert tables["sensitivity"]["output"].unique().tolist() == ["zombies_won", "attack_rate"]
    assert "seed" in tables["design"].columns


@pytest.mark.parametrize("kwargs, says", [
    ({"samples": 4}, "samples belongs to a design: give design too"),
    ({"design": "sobol", "vary": {"human.strength": (5, 30)}}, "--design sobol needs --samples"),
    ({"design": "morris", "vary": {"human.strength": (5, 30), "seed": None}, "trajectories": 4},
     "--vary seed makes the seed a factor of a sobol or lhs design"),
    ({"design": "sobol", "vary": {"human.strength": (5, 30)}, "samples": 4,
      "outputs": ["decided_at_s"]}, "an undecided run has none"),
    ({"design": "sobol", "vary": {"human.strength": (5, 30)}, "samples": 4, "humans": [5, 6]},
     "humans has 2 values"),
])
def test_bad_designs_are_refused_with_one_line(tmp_path, kwargs, says):
    with pytest.raises(ValueError, match=says):
        dreadmoor.experiment(tmp_path / "out", seed=1, seconds=5, **kwargs)
    assert not (tmp_path / "out").exists()


def test_model_parameters_vary_as_axes(tmp_path):
    tables = dreadmoor.experiment(tmp_path, seed=1, runs=2, seconds=10, dt=0.05,
                                  params={"zombie.speed": [20, 30]})
    runs = tables["runs"]
    assert runs["zombie.speed"].tolist() == [20, 20, 30, 30]
    alone = dreadmoor.Run(seed=2, dt=0.05, params={"zombie.speed": 30})
    alone.run_until(10)
    last = runs.iloc[3]
    assert last["seed"] == 2 and last["agents"] == alone.counts()["agents"]
    assert last["living_zombies"] == alone.counts()["living_zombies"]


def test_a_killed_experiments_partial_tables_are_read_to_their_last_whole_row(tmp_path):
    dreadmoor.experiment(tmp_path, seed=1, runs=2, seconds=5, dt=0.05)
    text = (tmp_path / "runs.csv").read_text()
    (tmp_path / "runs.csv").unlink()
    (tmp_path / "runs.csv.partial").write_text(text[: text.rfind("\n", 0, -1) + 5])
    assert len(dreadmoor.read_experiment(tmp_path)["runs"]) == 1


def test_bad_experiments_are_refused_with_one_line(tmp_path):
    refusals = [
        ({"dt": []}, "--dt"),
        ({"dt": [0.05, 0.05]}, "--dt"),
        ({"humans": "5:1:1"}, "--humans"),
        ({"params": {"reach": [10, -1]}}, "--set reach"),
        ({"params": {"nope": [1]}}, "unknown parameter 'nope'"),
        ({"runs": 0}, "--runs"),
        ({"runs": 10, "max_runs": 5}, "--max-runs 5"),
        ({"seconds": -1}, "--seconds"),
    ]
    for keywords, start in refusals:
        with pytest.raises(ValueError) as refused:
            dreadmoor.experiment(tmp_path / "never", seed=1, **keywords)
        assert start in str(refused.value) and "\n" not in str(refused.value), keywords
    assert not os.path.exists(tmp_path / "never")


# experiment()'s keywords and the dreadmoor-sim options that say the same
REFUSED = [
    ({"runs": 10, "max_runs": 5}, ["--runs", 10, "--max-runs", 5]),
    ({"runs": 2, "humans": [1, 2, 3], "max_runs": 5},
     ["--runs", 2, "--humans", "1,2,3", "--max-runs", 5]),
    ({"humans": "0:100:1", "zombies": "x", "max_runs": 5},
     ["--humans", "0:100:1", "--zombies", "x", "--max-runs", 5]),
    ({"dt": [0.05, 0.05]}, ["--dt", "0.05,0.05"]),
    ({"params": {"reach": [10, -1]}}, ["--set", "reach=10,-1"]),
    ({"params": {"ladder.near": [100, 700]}}, ["--set", "ladder.near=100,700"]),
    # One value as the run takes it, in single precision.
    ({"params": {"human.strength": "15,15.0000001"}}, ["--set", "human.strength=15,15.0000001"]),
    ({"runs": 2, "seed": 4294967295}, ["--runs", 2, "--seed", 4294967295]),
    ({"max_agents": 10}, ["--max-agents", 10]),
]


@pytest.mark.parametrize("keywords,options", REFUSED)
def test_a_bad_experiment_is_refused_with_the_command_lines_line(tmp_path, sim, keywords,
                                                                   options):
    seed = [] if "--seed" in options else ["--seed", 1]
    done = sim(*seed, *options, "--seconds", 0, check=False)
    assert done.returncode == 2
    line = done.stderr.strip().splitlines()[-1].removeprefix("dreadmoor-sim: ")
    with pytest.raises(ValueError) as refused:
        dreadmoor.experiment(tmp_path / "never", **{"seed": 1, **keywords})
    assert str(refused.value) == line
    assert not os.path.exists(tmp_path / "never")


def test_a_folder_of_another_experiment_is_refused(tmp_path):
    dreadmoor.experiment(tmp_path, seed=1, runs=1, seconds=2, dt=0.05)
    with pytest.raises(ValueError, match="another experiment|other"):
        dreadmoor.experiment(tmp_path, seed=2, runs=1, seconds=2, dt=0.05)
    with pytest.raises(ValueError):
        dreadmoor.read_experiment(tmp_path / "missing")


# What anyone who can write to the folder could put under its files' names, in place of the
# file dreadmoor-sim wrote: refused with one line, before anything is read or waited on.
PLANTED = [
    ("runs.csv", lambda p: os.symlink("nowhere", p), "is a symbolic link"),
    ("runs.csv", lambda p: os.symlink("/dev/zero", p), "is a symbolic link"),
    ("runs.csv", lambda p: os.symlink(os.path.abspath(p + ".kept"), p), "is a symbolic link"),
    ("series.csv", os.mkfifo, "is not a regular file"),
    ("events.csv", os.mkdir, "is not a regular file"),
    ("experiment.txt", os.mkdir, "is not a regular file"),
    ("runs.csv", lambda p: open(p, "w").write("run\n" + "9" * 70000 + "\n"), "longer than"),
]


@pytest.mark.parametrize("name,plant,says", PLANTED)
def test_read_experiment_refuses_what_is_not_a_file_of_its_own(tmp_path, name, plant, says):
    dreadmoor.experiment(tmp_path / "made", seed=1, runs=1, seconds=2, dt=0.05)
    shutil.copytree(tmp_path / "made", tmp_path / "folder")
    path = str(tmp_path / "folder" / name)
    os.rename(path, path + ".kept")
    plant(path)
    with pytest.raises(ValueError) as refused:
        dreadmoor.read_experiment(tmp_path / "folder")
    assert str(refused.value).startswith(path + " ") and says in str(refused.value)
    assert "\n" not in str(refused.value)
