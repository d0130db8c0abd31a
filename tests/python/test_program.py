# The module against the program: the same pictures, statistics, seeds and
# sweep tables for the same inputs.
import csv
import io
import math
import os

import numpy as np
import pytest

import morv
from conftest import same_column

LIVELY = (1, 4, 2, 3, 4, 1, 4, 2, 3, 4)
# A row of rule numbers, the insurrection switch and a field for each picture tried.
STARTS = [
    (LIVELY, True, 0.3, 1),
    (LIVELY, False, 0.6, 2),
    (morv.CLASSIC_RULES, True, 0.3, 3),
    ((2, 4, 3, 3, 3, 1, 3, 2, 3, 5), True, 0.45, 4),
    ((0, 8, 1, 8, 2, 0, 8, 1, 8, 2), True, 0.1, 5),
    ((10, 207, 0, 3, 4, 2, 3, 3, 3, 1), False, 0.5, 6),
]


@pytest.mark.parametrize("rules, insurrection, density, seed", STARTS)
@pytest.mark.parametrize("generations", [1, 37])
def test_step_is_byte_for_byte_morv_step(tmp_path, run_morv, rules, insurrection, density, seed,
                                         generations):
    start = morv.random_world(density, seed=seed, rules=rules, insurrection=insurrection)
    start.save(tmp_path / "in.mor")
    options = [] if insurrection else ["--no-insurrection"]
    run_morv("step", *options, "--generations", generations, "in.mor", "out.mor")
    w = morv.load(tmp_path / "in.mor", insurrection=insurrection)
    assert w.rules == rules
    w.step(generations)
    w.save(tmp_path / "mine.mor")
    assert (tmp_path / "mine.mor").read_bytes() == (tmp_path / "out.mor").read_bytes()
    assert (morv.load(tmp_path / "out.mor").cells == w.cells).all()


@pytest.mark.parametrize("width, height, edges", [(150, 90, "torus"), (64, 48, "fold"),
                                                  (101, 101, "torus")])
def test_a_world_of_any_size_steps_as_morv_step(tmp_path, run_morv, width, height, edges):
    start = morv.random_world(0.35, seed=width, width=width, height=height, rules=LIVELY,
                              edges=edges)
    start.save(tmp_path / "in.png")
    run_morv("step", "--generations", 25, "in.png", "out.png")
    w = morv.load(tmp_path / "in.png")
    assert (w.width, w.height, w.edges) == (width, height, edges)
    w.step(25)
    w.save(tmp_path / "mine.png")
    assert (tmp_path / "mine.png").read_bytes() == (tmp_path / "out.png").read_bytes()
    assert (morv.load(tmp_path / "out.png").cells == w.cells).all()


@pytest.mark.parametrize("size, density, seed, edges", [
    ((200, 120), 0.35, 9, None),
    ((33, 70), 0.6, 2**64 - 1, "fold"),
    ((101, 101), 0.3, 4, None),
])
def test_a_seed_gives_the_field_of_morv_new(tmp_path, run_morv, size, density, seed, edges):
    options = ["--edges", edges] if edges else []
    run_morv("new", "--size", f"{size[0]}x{size[1]}", "--random", f"{density}:{seed}",
             "--rules", "1 4 2 3 4 1 4 2 3 4", *options, "new.png")
    w = morv.random_world(density, seed=seed, width=size[0], height=size[1], rules=LIVELY,
                          edges=edges)
    made = morv.load(tmp_path / "new.png")
    assert (made.width, made.height, made.edges, made.rules) == (w.width, w.height, w.edges, LIVELY)
    assert (made.cells == w.cells).all() and w.counts()["goods"] > 0
    w.save(tmp_path / "mine.png")
    assert (tmp_path / "mine.png").read_bytes() == (tmp_path / "new.png").read_bytes()


@pytest.mark.parametrize("rules, insurrection, density, seed", STARTS[:4])
def test_run_gives_the_columns_of_stats(tmp_path, run_morv, rules, insurrection, density, seed):
    w = morv.random_world(density, seed=seed, rules=rules, insurrection=insurrection)
    w.save(tmp_path / "in.mor")
    options = [] if insurrection else ["--no-insurrection"]
    run_morv("step", *options, "--generations", 60, "--stats", "s.csv", "in.mor", "out.mor")
    lines = [l for l in (tmp_path / "s.csv").read_text().splitlines() if not l.startswith("#")]
    table = list(csv.DictReader(lines))
    record = w.run(60)
    assert list(record) == lines[0].split(",")
    assert len(table) == 61 == len(record["generation"])
    for name, column in record.items():
        assert [int(row[name]) for row in table] == column.tolist(), name


def test_a_seed_gives_the_field_of_random_in_the_game(tmp_path, run_morv):
    # The keys of a headless game: rules 2 3, 3 3, 4 on both sides, the editor left
    # at once, a pause after 5 generations and the picture saved.
    keys = b"\ry\rn\r2 3\r3 3\r4\r2 3\r3 3\r4\rqy\rgame.mor\rn\r"
    run_morv("--headless", "--random", "0.3:42", "--pause-after", 5, input=keys)
    w = morv.random_world(0.3, seed=42)
    w.step(5)
    w.save(tmp_path / "mine.mor")
    assert (tmp_path / "mine.mor").read_bytes() == (tmp_path / "game.mor").read_bytes()


@pytest.mark.parametrize("density, share, seed", [(0.3, 0.5, 1), (0.7, 0.2, 2**64 - 1), (0.05, 1.0, 0)])
def test_a_seed_gives_the_field_of_the_sweep(tmp_path, run_morv, density, share, seed):
    run_morv("sweep", "--rules-file", "/dev/stdin", "--insurrection", "on", "--first-seed", seed,
             "--density", density, "--goods-share", share, "--generations", 0, "t.csv",
             input=b"2 3 3 3 4 2 3 3 3 4\n")
    run_morv("sweep-start", "t.csv", 0, "start.mor")
    w = morv.random_world(density, seed=seed, goods_share=share)
    assert (morv.load(tmp_path / "start.mor").cells == w.cells).all()


def table_rows(text):
    # The table's record (comment lines) and then its header and rows.
    return list(csv.reader(io.StringIO("".join(
        line for line in text.splitlines(keepends=True) if not line.startswith("#")))))


def as_text(column, value):
    # The table's own spelling of a value: an empty cell for NaN or None, whole
    # numbers without a fraction outside the two fractions' columns.
    if hasattr(value, "item"):
        value = value.item()
    if value is None or (isinstance(value, float) and math.isnan(value)):
        return ""
    if isinstance(value, float):
        if column not in ("density", "goods_share"):
            assert value.is_integer(), (column, value)
            return str(int(value))
        return repr(value)
    return str(value)


def rows_of(table):
    n = len(table["run"])
    return [[as_text(c, table[c][i]) for c in morv.SWEEP_COLUMNS] for i in range(n)]


SWEEPS = [
    dict(options=["--good-survival", "2:3-4", "--bad-birth", "3", "--good-military", "3,5",
                  "--seeds", "3", "--generations", "300"],
         kwargs=dict(good_survival="2:3-4", bad_birth=3, good_military=[3, 5], seeds=3,
                     generations=300)),
    dict(options=["--exact", "--density", "0.2", "--goods-share", "0.7", "--good-birth", "2-3:3",
                  "--seeds", "2", "--generations", "100"],
         kwargs=dict(exact=True, density=0.2, goods_share=0.7, good_birth="2-3:3", seeds=2,
                     generations=100)),
    dict(options=["--size", "40x24", "--edges", "torus", "--good-birth", "3", "--bad-birth", "3",
                  "--seeds", "2", "--generations", "120"],
         kwargs=dict(size=(40, 24), edges="torus", good_birth="3", bad_birth="3", seeds=2,
                     generations=120)),
    dict(options=["--insurrection", "off", "--first-seed", "18446744073709551614", "--seeds", "2",
                  "--density", "0.45", "--goods-share", "0.25", "--good-birth", "2-3:3",
                  "--bad-survival", "1:2-4", "--generations", "150", "--shard", "2/3"],
         kwargs=dict(insurrection="off", first_seed=2**64 - 2, seeds=2, density=0.45,
                     goods_share=0.25, good_birth=((2, 3), 3), bad_survival="1:2-4",
                     generations=150, shard=(2, 3))),
]


@pytest.mark.parametrize("sweep", SWEEPS)
@pytest.mark.parametrize("jobs", [1, 4])
def test_sweep_has_the_rows_of_morv_sweep(tmp_path, run_morv, sweep, jobs):
    run_morv("sweep", *sweep["options"], "table.csv")
    expected = table_rows((tmp_path / "table.csv").read_text())
    table = morv.sweep(jobs=jobs, **sweep["kwargs"])
    assert tuple(expected[0]) == morv.SWEEP_COLUMNS == tuple(table)
    n = len(table["run"])
    assert n == len(expected) - 1 > 10
    assert rows_of(table) == expected[1:]


def test_sweep_from_pictures_and_listed_rules(tmp_path, run_morv, monkeypatch):
    for seed in (9, 10):
        morv.random_world(0.4, seed=seed).save(tmp_path / f"start{seed}.mor")
    (tmp_path / "rules.txt").write_text("1 4 2 3 4 1 4 2 3 4\n2 3 3 3 4 2 3 3 3 4\n")
    run_morv("sweep", "--rules-file", "rules.txt", "--start", "start9.mor", "--start",
             "start10.mor", "--generations", "200", "table.csv")
    expected = table_rows((tmp_path / "table.csv").read_text())
    monkeypatch.chdir(tmp_path)
    for kwargs in (dict(rules_file="rules.txt"), dict(rules=[LIVELY, morv.CLASSIC_RULES])):
        frame = morv.sweep(start=["start9.mor", "start10.mor"], generations=200, as_frame=True,
                           **kwargs)
        assert list(frame.columns) == expected[0]
        assert len(frame) == len(expected) - 1 == 8
        assert rows_of({c: frame[c].to_numpy() for c in frame.columns}) == expected[1:]


def test_sweep_of_rule_sets_in_words_and_by_name(tmp_path, run_morv):
    name = next(iter(morv.named_rules()))
    lines = [name, "goods 1-4/2-3/4 bads 1-4/2-3/4 no-insurrection", " ".join(map(str, LIVELY))]
    (tmp_path / "rules.txt").write_text("\n".join(lines) + "\n")
    run_morv("sweep", "--rules-file", "rules.txt", "--seeds", "2", "--generations", "150",
             "table.csv")
    expected = table_rows((tmp_path / "table.csv").read_text())
    table = morv.sweep(rules=lines, seeds=2, generations=150)
    # The third line has no switch: both choices, as in the program.
    assert len(table["run"]) == len(expected) - 1 == 2 * (1 + 1 + 2)
    assert rows_of(table) == expected[1:]
    assert set(table["rules"]) >= {morv.named_rules()[name]}


def test_fate_is_the_sweeps_fate():
    table = morv.sweep(rules=[LIVELY, (2, 4, 3, 3, 3, 1, 3, 2, 3, 5)], seeds=3, generations=400)
    for i in range(len(table["run"])):
        rules = tuple(int(table[name][i]) for name in morv.RULE_NAMES)
        w = morv.random_world(0.3, seed=int(table["seed"][i]), rules=rules,
                              insurrection=table["insurrection"][i] == "on")
        f = morv.fate(w, 400)
        assert w.generation == 0, "fate leaves the world as it is"
        assert f["outcome"] == table["outcome"][i]
        assert f["period"] == np.nan_to_num(table["period"][i])
        for name in ("outcome_generation", "last_generation"):
            assert f[name] == table[name][i]
        for name in ("goods_last_present", "bads_last_present"):
            assert (f[name] is None) == bool(np.isnan(table[name][i]))
            assert f[name] is None or f[name] == table[name][i]
        for kind in ("goods", "bads", "military_goods", "military_bads"):
            assert f["final"][kind] == table["final_" + kind][i]
            assert f["peak"][kind] == table["peak_" + kind][i]
            assert f["start"][kind] == table["start_" + kind][i]


def test_sweep_takes_numpy_values():
    plain = morv.sweep(good_military=[3, 5], bad_birth=3, seeds=2, generations=20)
    numpy = morv.sweep(good_military=np.array([3, 5]), bad_birth=np.int16(3), seeds=np.int64(2),
                       generations=np.uint32(20))
    for name in morv.SWEEP_COLUMNS:
        assert same_column(plain[name], numpy[name]), name
