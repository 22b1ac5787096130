"""Agent snapshots as Python reads them: the HDF5 file holds what the CSV holds."""

import os

import h5py
import numpy
import pandas


def test_hdf5_snapshots_read_by_h5py_equal_the_csv(tmp_path, sim):
    common = ("--seed", 4, "--dt", 0.05, "--seconds", 30, "--csv", os.devnull)
    sim(*common, "--agents-every", 10, tmp_path / "agents.csv")
    sim(*common, "--agents-every", 10, tmp_path / "agents.h5")
    # Nine digits carry a single-precision number exactly, read back with a round trip.
    table = pandas.read_csv(tmp_path / "agents.csv", float_precision="round_trip")
    # Step 0 and every 10 s to 30 s: four snapshots, each of the whole list.
    assert sorted(set(table["time_s"])) == [0.0, 10.0, 20.0, 30.0]
    with h5py.File(tmp_path / "agents.h5", "r") as f:
        assert sorted(f.keys()) == sorted(table.columns)
        for column in table.columns:
            dataset = f[column]
            assert dataset.ndim == 1 and dataset.chunks is not None, column
            assert dataset.compression == "gzip", column
            expected = table[column].to_numpy().astype(dataset.dtype)
            assert numpy.array_equal(dataset[:], expected), column


REFERENCE = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "reference",
                         "file-formats.md")


def documented_types():
    """The snapshot columns and their NumPy types, in order, as the reference's table has them."""
    with open(REFERENCE, encoding="utf-8") as reference:
        text = reference.read()
    section = text[text.index("## Agent snapshots in HDF5"):]
    section = section[:section.index("\n## ")]
    rows = [line.split("|") for line in section.splitlines() if line.startswith("| `")]
    return [(cells[1].strip(" `"), cells[3].strip(" `")) for cells in rows]


def test_a_csv_and_hdf5_files_at_once_read_back_alike(tmp_path, sim):
    # A step that does not divide the interval: each snapshot's time is 143 steps of 0.07 s,
    # which the CSV writes to the microsecond.
    sim("--seed", 4, "--dt", 0.07, "--seconds", 30, "--csv", os.devnull,
        "--agents-every", 10, tmp_path / "agents.csv", "--agents-every", 10, tmp_path / "agents.h5",
        "--agents-every", 15, tmp_path / "coarse.h5")
    types = documented_types()
    table = pandas.read_csv(tmp_path / "agents.csv", dtype=dict(types),
                            float_precision="round_trip")
    assert [name for name, _ in types] == list(table.columns)
    assert sorted(set(table["time_s"])) == [0.0, 10.01, 20.02, 30.03]
    with h5py.File(tmp_path / "agents.h5", "r") as f:
        order = []
        f.id.links.iterate(lambda name: order.append(name.decode()),
                           idx_type=h5py.h5.INDEX_CRT_ORDER)
        assert order == list(table.columns)
        for column in table.columns:
            read = f[column][:]
            assert read.dtype == table[column].dtype, column
            assert numpy.array_equal(read, table[column].to_numpy()), column
    with h5py.File(tmp_path / "coarse.h5", "r") as f:
        assert sorted(set(f["step"][:])) == [0, 214, 428]
        assert sorted(set(f["time_s"][:])) == [0.0, 14.98, 29.96]
