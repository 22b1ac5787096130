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
