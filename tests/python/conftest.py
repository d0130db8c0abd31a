# The module under test is the one built into build/python (PYTHONPATH), and the
# program beside it is the one whose files and tables it must match.
import os
import subprocess

import numpy as np
import pytest


def same_column(a, b):
    """Two columns of a sweep table equal, the empty cells (NaN) included."""
    if a.dtype != b.dtype:
        return False
    if a.dtype.kind == "f":
        return np.array_equal(a, b, equal_nan=True)
    return np.array_equal(a, b)


@pytest.fixture(scope="session")
def morv_binary():
    path = os.environ.get("MORV_BINARY")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("MORV_BINARY must name the built program")
    return path


@pytest.fixture
def run_morv(morv_binary, tmp_path):
    """Runs the program in tmp_path; returns the finished process."""

    def run(*arguments, input=None, check=True):
        result = subprocess.run([morv_binary, *map(str, arguments)], cwd=tmp_path, input=input,
                                capture_output=True, timeout=120,
                                env={**os.environ, "XDG_STATE_HOME": str(tmp_path / "state")})
        if check and result.returncode != 0:
            pytest.fail(f"morv {' '.join(map(str, arguments))} exited with {result.returncode}: "
                        f"{result.stderr.decode(errors='replace')}")
        return result

    return run
