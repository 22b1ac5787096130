"""Bad input raises ValueError with the line dreadmoor-sim refuses it with."""

import os

import pytest

import dreadmoor

# Run's keywords and the dreadmoor-sim options that say the same
REFUSED = [
    ({"dt": 0}, ["--dt", "0"]),
    ({"dt": "1/0"}, ["--dt", "1/0"]),
    ({"dt": "0x10"}, ["--dt", "0x10"]),
    ({"dt": float("nan")}, ["--dt", "nan"]),
    ({"dt": float("inf")}, ["--dt", "inf"]),
    ({"dt": 1e-50}, ["--dt", "1e-50"]),
    ({"humans": -1}, ["--humans", "-1"]),
    ({"zombies": 2.5}, ["--zombies", "2.5"]),
    ({"width": 0}, ["--width", "0"]),
    ({"height": ""}, ["--height", ""]),
    ({"max_agents": 0}, ["--max-agents", "0"]),
    ({"max_agents": 10}, ["--max-agents", "10"]),
]


@pytest.mark.parametrize("keywords,options", REFUSED)
def test_a_bad_value_is_refused_with_the_command_lines_line(sim, keywords, options):
    done = sim("--seed", 1, *options, "--seconds", 0, check=False)
    assert done.returncode == 2
    line = done.stderr.strip().splitlines()[-1].removeprefix("dreadmoor-sim: ")
    with pytest.raises(ValueError) as refused:
        dreadmoor.Run(seed=1, **keywords)
    assert str(refused.value) == line


@pytest.mark.parametrize("seed", [-1, 4294967296, 1.5, "0x1"])
def test_a_bad_seed_is_refused_with_the_command_lines_line(seed, sim):
    done = sim("--seed", seed, "--seconds", 0, check=False)
    line = done.stderr.strip().splitlines()[-1].removeprefix("dreadmoor-sim: ")
    with pytest.raises(ValueError) as refused:
        dreadmoor.Run(seed=seed)
    assert str(refused.value) == line


def test_bad_model_parameters_are_refused_with_one_line():
    with pytest.raises(ValueError, match=r"^unknown model parameter 'zombie.sped'"):
        dreadmoor.Run(seed=1, params={"zombie.sped": 30})
    with pytest.raises(ValueError, match=r"^--set zombie.speed must be a number in"):
        dreadmoor.Run(seed=1, params={"zombie.speed": -3})
    with pytest.raises(ValueError, match=r"^the ladder's bands must descend"):
        dreadmoor.Run(seed=1, params={"ladder.near": 700})
    run = dreadmoor.Run(seed=1)
    for name, value in [("reach", 0), ("reach", "far"), ("dt", 0.05), ("ladder.far", 100)]:
        with pytest.raises(ValueError) as refused:
            run.set(name, value)
        assert "\n" not in str(refused.value)
    assert run.params == dreadmoor.Run(seed=1).params


def test_stepping_backwards_is_refused():
    run = dreadmoor.Run(seed=1, dt=0.05)
    run.step(100)
    with pytest.raises(ValueError, match="beyond it"):
        run.run_until(1)
    with pytest.raises(ValueError):
        run.run_until(-1)
    with pytest.raises(ValueError):
        run.step(-1)
    assert run.steps == 100


def test_bad_states_are_refused_with_one_line(tmp_path):
    state = dreadmoor.Run(seed=1).state()
    damaged = bytearray(state)
    damaged[200] ^= 1
    for bad in (state[:-1], bytes(damaged), b"", b"not a state file"):
        with pytest.raises(ValueError) as refused:
            dreadmoor.Run.load(bad)
        assert "\n" not in str(refused.value)
    with pytest.raises(OSError, match="cannot open"):
        dreadmoor.Run.load(tmp_path / "missing.state")
    with pytest.raises(OSError):
        dreadmoor.Run(seed=1).save(tmp_path / "no-such-folder" / "x.state")


def test_a_state_is_never_saved_over_a_device_or_a_pipe(tmp_path):
    os.mkfifo(tmp_path / "pipe")
    for name in ("/dev/full", "/dev/null", str(tmp_path / "pipe")):
        kind = os.lstat(name).st_mode & 0o170000
        with pytest.raises(OSError, match="not a regular file"):
            dreadmoor.Run(seed=1).save(name)
        assert os.lstat(name).st_mode & 0o170000 == kind, name
    assert os.listdir(tmp_path) == ["pipe"]


def test_run_until_beyond_the_commands_step_limit_is_refused():
    run = dreadmoor.Run(seed=1)
    with pytest.raises(ValueError, match=r"takes too many steps \(more than 1e15\)$"):
        run.run_until(1e300)
    assert run.steps == 0


# Text as bytes is no text: read as numbers (b"0.05" is 48, 46, 48, 53) or as its repr, it
# was refused for what it is not.
BYTES = [
    lambda: dreadmoor.Run(seed=b"1"),
    lambda: dreadmoor.Run(seed=1, dt=b"0.05"),
    lambda: dreadmoor.Run(seed=1, params={"reach": bytearray(b"30")}),
    lambda: dreadmoor.Run(seed=1).set("reach", b"30"),
    lambda: dreadmoor.Run(seed=1).run_until(memoryview(b"10")),
    lambda: dreadmoor.experiment("never", seed=1, dt=b"0.05"),
    lambda: dreadmoor.experiment("never", seed=1, dt=[0.05, b"0.1"]),
    lambda: dreadmoor.experiment("never", seed=1, params={"reach": [b"30"]}),
]


@pytest.mark.parametrize("call", BYTES)
def test_bytes_for_a_number_or_text_are_a_type_error(call, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(TypeError, match=r"must be a number or text, not (bytes|bytearray|memo)"):
        call()
    assert not os.path.exists(tmp_path / "never")


def test_a_state_loads_from_bytes_bytearray_and_memoryview():
    run = dreadmoor.Run(seed=4)
    run.step(30)
    state = run.state()
    for source in (state, bytearray(state), memoryview(state)):
        assert dreadmoor.Run.load(source).state() == state, type(source).__name__


def bytes_read_so_far():
    with open("/proc/self/io") as io:
        return next(int(line.split()[1]) for line in io if line.startswith("rchar:"))


# Sparse: no disk, but 3 GiB of reads and memory if it were read whole before its header.
def test_a_large_file_that_is_not_a_state_is_refused_by_its_header(tmp_path):
    path = tmp_path / "large.state"
    with open(path, "wb") as f:
        f.truncate(3 << 30)
    before = bytes_read_so_far()
    with pytest.raises(ValueError, match="not a dreadmoor state file"):
        dreadmoor.Run.load(path)
    assert bytes_read_so_far() - before < 1 << 20


def test_control_characters_in_what_a_refusal_quotes_are_escaped(tmp_path):
    with pytest.raises(ValueError) as refused:
        dreadmoor.Run(seed="1\x1b[2J")
    assert str(refused.value).endswith("not '1\\x1b[2J'")
    with pytest.raises(ValueError) as refused:
        dreadmoor.Run(seed=1, params={"re\x01ach": 1})
    assert "'re\\x01ach'" in str(refused.value)
    with pytest.raises(ValueError) as refused:
        dreadmoor.read_experiment(tmp_path / "no\x07where")
    assert "no\\x07where is not a folder" in str(refused.value)
    with pytest.raises(ValueError) as refused:
        dreadmoor.experiment(tmp_path / "never", seed=1,
                             humans=",".join(map(str, range(1, 9999))) + ",")
    cut = "'1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,\u2026'"
    assert cut in str(refused.value)
    assert len(str(refused.value)) < 200
