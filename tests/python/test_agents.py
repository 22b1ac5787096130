"""agents(): every field of every agent, one NumPy array per field, in list order."""

import numpy as np

import dreadmoor

DTYPES = {
    "class": np.uint8, "kind": np.int32, "alive": np.bool_, "fleeing": np.bool_,
    "gender": np.int32, "x": np.float32, "y": np.float32, "z": np.float32,
    "heading_x": np.float32, "heading_y": np.float32, "heading_z": np.float32,
    "colour_r": np.float32, "colour_g": np.float32, "colour_b": np.float32,
    "timer": np.float32, "health": np.float32, "speed": np.float32, "strength": np.float32,
    "courage": np.float32, "hunger": np.float32, "hornyness": np.float32, "target": np.int64,
}

# One agent's record in the state file, as docs/reference/file-formats.md lays it out.
RECORD = np.dtype([
    ("class", "u1"), ("alive", "u1"), ("fleeing", "u1"), ("zero", "u1"), ("kind", "<i4"),
    ("gender", "<i4"), ("target", "<u4"), ("x", "<f4"), ("y", "<f4"), ("z", "<f4"),
    ("heading_x", "<f4"), ("heading_y", "<f4"), ("heading_z", "<f4"), ("colour_r", "<f4"),
    ("colour_g", "<f4"), ("colour_b", "<f4"), ("timer", "<f4"), ("health", "<f4"),
    ("speed", "<f4"), ("strength", "<f4"), ("first", "<f4"), ("second", "<f4"),
])
HEADER, RUN, PARAMS, TRAILER = 24, 72, 108, 8


def records_of(state):
    count = (len(state) - HEADER - RUN - PARAMS - TRAILER) // RECORD.itemsize
    return np.frombuffer(state, RECORD, count, HEADER + RUN + PARAMS)


def grown_run():
    run = dreadmoor.Run(seed=1, dt=0.05)
    run.run_until(40)  # deaths, risings and births by then
    return run


def test_every_field_has_its_dtype_and_one_value_per_agent():
    run = grown_run()
    agents = run.agents()
    assert list(agents) == list(DTYPES)
    for name, dtype in DTYPES.items():
        assert agents[name].dtype == dtype, name
        assert agents[name].shape == (run.counts()["agents"],), name
        assert agents[name].flags.c_contiguous and agents[name].flags.owndata, name


def test_the_fields_are_those_the_state_file_holds():
    run = grown_run()
    agents = run.agents()
    records = records_of(run.state())
    assert len(records) == len(agents["x"])
    humans = agents["class"] == 0
    for name in ("class", "kind", "gender", "x", "y", "z", "heading_x", "heading_y",
                 "heading_z", "colour_r", "colour_g", "colour_b", "timer", "health", "speed",
                 "strength"):
        np.testing.assert_array_equal(agents[name], records[name], err_msg=name)
    np.testing.assert_array_equal(agents["alive"], records["alive"] == 1)
    np.testing.assert_array_equal(agents["fleeing"], records["fleeing"] == 1)
    np.testing.assert_array_equal(agents["courage"], np.where(humans, records["first"], 0))
    np.testing.assert_array_equal(agents["hunger"], np.where(humans, 0, records["first"]))
    np.testing.assert_array_equal(agents["hornyness"], np.where(humans, records["second"], 0))
    target = records["target"].astype(np.int64)
    target[records["target"] == 0xFFFFFFFF] = -1
    np.testing.assert_array_equal(agents["target"], target)


def test_targets_are_places_in_the_list():
    agents = grown_run().agents()
    n = len(agents["target"])
    assert ((agents["target"] >= -1) & (agents["target"] < n)).all()
    assert (agents["target"] >= 0).any()


def test_the_census_follows_from_the_arrays():
    run = grown_run()
    agents, counts = run.agents(), run.counts()
    human, alive, gender = agents["class"] == 0, agents["alive"], agents["gender"]
    assert counts["living_humans_gender0"] == (human & alive & (gender == 0)).sum()
    assert counts["living_humans_gender1"] == (human & alive & (gender == 1)).sum()
    assert counts["living_zombies"] == (~human & alive).sum()


def test_the_arrays_are_a_copy_that_stepping_leaves_alone():
    run = dreadmoor.Run(seed=2, dt=0.05)
    before = run.agents()
    x = before["x"].copy()
    run.step(20)
    np.testing.assert_array_equal(before["x"], x)
    assert not np.array_equal(run.agents()["x"], x)
