"""parameters() and set(): the model's numbers by dotted name."""

import dreadmoor


def test_every_parameter_has_its_default_unit_range_and_meaning():
    table = dreadmoor.parameters()
    assert "zombie.speed" in table and "ladder.far" in table and "reach" in table
    for name, entry in table.items():
        assert set(entry) == {"default", "unit", "min", "max", "min_included", "max_included",
                              "range", "meaning"}, name
        assert entry["min"] <= entry["default"] <= entry["max"], name
        assert entry["meaning"] and entry["unit"], name
    assert dreadmoor.Run(seed=1).params == {n: e["default"] for n, e in table.items()}


def test_params_given_at_the_start_are_the_runs():
    run = dreadmoor.Run(seed=3, params={"zombie.speed": 30, "reach": "25"})
    assert run.params["zombie.speed"] == 30 and run.params["reach"] == 25
    zombies = run.agents()["class"] == 1
    assert (run.agents()["speed"][zombies] == 30).all()


def test_a_parameter_set_from_now_on_is_that_parameter_given_at_the_start():
    changed = dreadmoor.Run(seed=3, dt=0.05)
    changed.set("reach", 40)
    from_start = dreadmoor.Run(seed=3, dt=0.05, params={"reach": 40})
    plain = dreadmoor.Run(seed=3, dt=0.05)
    for run in (changed, from_start, plain):
        run.step(400)
    assert changed.state() == from_start.state()
    assert changed.counts() != plain.counts() or changed.agents()["x"].tolist() != \
        plain.agents()["x"].tolist()


def test_a_change_midway_acts_from_the_next_step_and_keeps_in_the_state():
    run = dreadmoor.Run(seed=3, dt=0.05)
    run.step(100)
    forked = dreadmoor.Run.load(run.state())
    run.set("human.speed", 80)  # the starting values: agents already there keep theirs
    assert run.agents()["speed"].tolist() == forked.agents()["speed"].tolist()
    run.set("hunger_step", 5)
    forked.set("hunger_step", 5)
    forked.set("human.speed", 80)
    run.step(100)
    forked.step(100)
    assert run.state() == forked.state()
    assert dreadmoor.Run.load(run.state()).params["hunger_step"] == 5
