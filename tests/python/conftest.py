"""What the module's tests share: dreadmoor-sim, whose bytes the module's must equal."""

import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def sim():
    """Runs dreadmoor-sim with the arguments given; returns the finished process."""
    path = os.environ.get("DREADMOOR_SIM")
    if not path:
        pytest.fail("DREADMOOR_SIM must name the dreadmoor-sim executable (CTest sets it)")

    def run(*args, check=True):
        done = subprocess.run([path, *map(str, args)], capture_output=True, text=True,
                              timeout=600)
        if check and done.returncode != 0:
            raise AssertionError(f"dreadmoor-sim {' '.join(map(str, args))}: {done.stderr}")
        return done

    return run


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()
