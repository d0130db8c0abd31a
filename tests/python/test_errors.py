# Errors come back as Python exceptions; nothing ends the interpreter.
import errno
import os
import subprocess
import sys

import pytest

import morv


def test_a_missing_file_is_an_oserror_with_its_name(tmp_path):
    missing = tmp_path / "nothing.mor"
    with pytest.raises(FileNotFoundError) as caught:
        morv.load(missing)
    assert caught.value.filename == str(missing)


def test_a_file_that_cannot_be_written_is_an_oserror_with_its_name(tmp_path):
    w = morv.World()
    target = tmp_path / "no-folder" / "p.mor"
    with pytest.raises(OSError) as caught:
        w.save(target)
    assert caught.value.errno == errno.ENOENT and caught.value.filename == str(target)
    with pytest.raises(OSError) as caught:
        w.save(tmp_path)  # a folder
    assert caught.value.filename == str(tmp_path)


@pytest.mark.parametrize(
    "data, words",
    [
        (b"0" * 101 + b"\n" + b"0" * 10109, "byte 10 at offset 101"),
        (b"0" * 5000 + b"5" + b"0" * 5210, "'5' at offset 5000"),
        (b"0" * 300, "ends at offset 300"),
        (b"", "ends at offset 0"),
    ],
)
def test_a_malformed_picture_file_is_a_valueerror_naming_the_byte(tmp_path, data, words):
    path = tmp_path / "bad.mor"
    path.write_bytes(data)
    with pytest.raises(ValueError, match=words) as caught:
        morv.load(path)
    assert str(path) in str(caught.value)


def test_a_short_rule_part_reads_as_the_program_reads_it(tmp_path):
    path = tmp_path / "short.mor"
    path.write_bytes(b"1" * 10201 + b"23")
    w = morv.load(path)
    assert w.rules == (2, 3) + (-22,) * 8
    assert w.counts()["goods"] == 10201


def test_rule_values_survive_a_round_trip_as_the_file_holds_them(tmp_path):
    w = morv.World(rules=(10, -1, 300, 0, 4, 2, 3, 3, 3, 207))
    w.save(tmp_path / "r.mor")
    assert (tmp_path / "r.mor").read_bytes()[10201:] == b":/\\04" + b"2333" + bytes([255])
    assert morv.load(tmp_path / "r.mor").rules == (10, -1, 44, 0, 4, 2, 3, 3, 3, 207)


@pytest.mark.parametrize(
    "kwargs, error",
    [
        (dict(good_birth="5-3"), ValueError),
        (dict(good_birth="x"), ValueError),
        (dict(good_military=[300]), ValueError),
        (dict(good_military=1.5), TypeError),
        (dict(seeds=0), ValueError),
        (dict(density=1.5), ValueError),
        (dict(insurrection="maybe"), ValueError),
        (dict(generations=2_000_000), ValueError),
        (dict(shard=(4, 3)), ValueError),
        (dict(rules=[(1, 2, 3)]), ValueError),
        (dict(rules=[tuple(range(10))], good_birth="3"), ValueError),
        (dict(start="x.mor", seeds=2), ValueError),
        (dict(colour="red"), TypeError),
        (dict(rules_file="/nonexistent/rules.txt"), FileNotFoundError),
        (dict(start="/nonexistent/start.mor"), FileNotFoundError),
    ],
)
def test_bad_sweep_options_are_python_errors(kwargs, error):
    with pytest.raises(error):
        morv.sweep(**kwargs)


def test_sweep_errors_name_the_keyword():
    with pytest.raises(ValueError, match="^good_birth: '5-3' is an empty range"):
        morv.sweep(good_birth="5-3")


def test_a_malformed_start_picture_is_a_valueerror(tmp_path):
    (tmp_path / "bad.mor").write_bytes(b"0" * 100 + b"9")
    with pytest.raises(ValueError, match="'9' at offset 100"):
        morv.sweep(start=tmp_path / "bad.mor")


def test_the_interpreter_lives_through_every_error(tmp_path):
    # In a fresh interpreter, each failure in turn; the last line proves it went on.
    script = f"""
import morv
w = morv.World()
for attempt in (lambda: morv.load({str(tmp_path / 'none.mor')!r}),
                lambda: w.save({str(tmp_path / 'none' / 'x.mor')!r}),
                lambda: morv.load('/dev/null'),
                lambda: w.cells.__setitem__((0, 0), 201) or w.step()):
    try:
        attempt()
    except (OSError, ValueError) as e:
        print(type(e).__name__)
print("alive")
"""
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                            timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["FileNotFoundError", "FileNotFoundError", "ValueError",
                                     "ValueError", "alive"]
    assert "Runtime error" not in result.stdout + result.stderr


def test_ctrl_c_stops_a_sweep_with_keyboardinterrupt():
    script = """
import signal, threading, os, time
import morv
threading.Timer(0.5, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
start = time.monotonic()
try:
    morv.sweep(seeds=50, generations=1000, jobs=2)
except KeyboardInterrupt:
    print("interrupted", time.monotonic() - start < 20)
"""
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                            timeout=120)
    assert result.stdout.strip() == "interrupted True", result.stderr


def test_ctrl_c_stops_a_long_step_at_a_generation_reached():
    script = """
import signal, threading, os
import morv
w = morv.random_world(0.3, seed=1, rules=(1, 4, 1, 6, 8, 0, 3, 3, 7, 5))
threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
try:
    w.step(10**9)
except KeyboardInterrupt:
    twin = morv.random_world(0.3, seed=1, rules=(1, 4, 1, 6, 8, 0, 3, 3, 7, 5))
    twin.step(w.generation)
    print("interrupted", 0 < w.generation < 10**9, (twin.cells == w.cells).all())
"""
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                            timeout=120)
    assert result.stdout.strip() == "interrupted True True", result.stderr


def test_the_repr_of_a_world_with_a_bad_cell_names_it():
    w = morv.World()
    w.cells[2, 3] = 9
    assert "cells[2, 3] is 9" in repr(w)
