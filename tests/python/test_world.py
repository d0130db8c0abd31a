# Worlds and their cell arrays: shape, sharing, writes the step sees, values refused.
import copy
import pickle

import numpy as np
import pytest

import morv

# A rule set under which a random field stays busy for a long time.
LIVELY = (1, 4, 2, 3, 4, 1, 4, 2, 3, 4)


def test_a_new_world_is_empty_with_the_classic_rules():
    w = morv.World()
    assert (w.width, w.height, w.edges, w.generation) == (101, 101, "fold", 0)
    assert w.rules == morv.CLASSIC_RULES == (2, 3, 3, 3, 4, 2, 3, 3, 3, 4)
    assert w.insurrection is True
    assert w.cells.shape == (101, 101) and w.cells.dtype == np.uint8
    assert not w.cells.any()
    assert w.counts() == {"goods": 0, "bads": 0, "military_goods": 0, "military_bads": 0}


def test_the_cells_array_is_the_worlds_memory():
    w = morv.World()
    a, b = w.cells, w.cells
    assert a.flags.writeable
    assert np.shares_memory(a, b)
    a[3, 7] = 1  # row 3, column 7: the good unit at x = 7, y = 3
    assert b[3, 7] == 1
    assert w.counts()["goods"] == 1
    w.step()
    # Alone, the unit dies; the array in hand shows the new generation.
    assert a[3, 7] == 0 and w.generation == 1


def test_the_array_keeps_its_world_alive():
    cells = morv.random_world(0.3, seed=3).cells
    expected = cells.copy()
    import gc

    gc.collect()
    assert (cells == expected).all()
    cells[0, 0] = 2
    assert cells[0, 0] == 2


def test_writes_to_the_array_are_what_the_step_reads():
    # A block of four goods is stable under existence 2..3; a cell the step never
    # saw would not be in the block.
    w = morv.World(insurrection=False)
    w.cells[10:12, 20:22] = 1
    w.step(3)
    assert w.counts()["goods"] == 4
    assert (w.cells[10:12, 20:22] == 1).all()


def test_rows_are_y_and_columns_are_x_as_the_picture_file_orders_them(tmp_path):
    w = morv.World()
    w.cells[1, 0] = 1  # x = 0, y = 1: offset 1 of the file
    w.cells[0, 1] = 2  # x = 1, y = 0: offset 101
    w.save(tmp_path / "p.mor")
    data = (tmp_path / "p.mor").read_bytes()
    assert data[1:2] == b"1" and data[101:102] == b"2"


@pytest.mark.parametrize("value", [5, 9, 48, 255])
@pytest.mark.parametrize("where", [(0, 0), (100, 100), (57, 3)])
def test_a_value_outside_0_to_4_is_refused_at_the_next_step(value, where):
    w = morv.random_world(0.3, seed=11)
    before = w.cells.copy()
    w.cells[where] = value
    for call in (w.step, w.counts, lambda: w.run(3), lambda: morv.fate(w, 10), w.image):
        with pytest.raises(ValueError, match=rf"cells\[{where[0]}, {where[1]}\] is {value}"):
            call()
    assert w.generation == 0
    # Mended, the world goes on from the same field.
    w.cells[where] = before[where]
    w.step()
    assert w.generation == 1


def test_the_first_bad_cell_is_named_row_by_row():
    w = morv.World()
    w.cells[5, 90] = 7
    w.cells[6, 1] = 8
    w.cells[5, 91] = 9
    with pytest.raises(ValueError, match=r"cells\[5, 90\] is 7"):
        w.step()


def test_assigning_cells_checks_them_first():
    w = morv.World()
    field = np.zeros((101, 101), dtype=np.int64)
    field[2, 2] = 3
    w.cells = field
    assert w.cells[2, 2] == 3
    field[4, 4] = -1
    with pytest.raises(ValueError, match=r"cells\[4, 4\] is -1"):
        w.cells = field
    assert w.cells[4, 4] == 0
    with pytest.raises(ValueError, match="shape"):
        w.cells = np.zeros((101, 100))


@pytest.mark.parametrize(
    "arguments, error",
    [
        (dict(width=7), ValueError),
        (dict(width=101, height=65537), ValueError),
        (dict(width=-101, height=-101), ValueError),
        (dict(edges="round"), ValueError),
        (dict(edges=3), TypeError),
        (dict(width=0), ValueError),
        (dict(rules=(2, 3, 3)), ValueError),
        (dict(rules="2333423334"), ValueError),
        (dict(rules="goods 2-3/3-3 bads 2-3/3-3/4 insurrection"), ValueError),
        (dict(rules=2333423334), TypeError),
        (dict(insurrection="yes"), TypeError),
        (dict(rules=(2, 3, 3, 3, 4, 2, 3, 3, 3, 4.0)), TypeError),
        (dict(rules=(2, 3, 3, 3, 4, 2, 3, 3, 3, 40000)), ValueError),
        (dict(rules={"good_survival_min": 2}), ValueError),
    ],
)
def test_bad_arguments_are_python_errors(arguments, error):
    with pytest.raises(error):
        morv.World(**arguments)


@pytest.mark.parametrize("width, height, edges, expected", [
    (101, 101, None, "fold"),
    (101, 100, None, "torus"),
    (8, 8, None, "torus"),
    (64, 64, "fold", "fold"),
    (101, 101, "torus", "torus"),
])
def test_the_default_edges_are_fold_only_for_the_classic_size(width, height, edges, expected):
    w = morv.World(width=width, height=height, edges=edges)
    assert (w.width, w.height, w.edges) == (width, height, expected)
    assert w.cells.shape == (height, width)


def test_a_wide_world_is_rows_by_columns_and_wraps_round():
    w = morv.World(width=40, height=24, insurrection=False)
    cells = w.cells
    assert cells.shape == (24, 40) and cells.strides == (40, 1) and cells.flags.c_contiguous
    assert np.shares_memory(cells, w.cells) and cells.flags.writeable
    # A block of four goods across the torus's corner: stable only if the last row
    # and column neighbour the first ones.
    cells[[0, 0, 23, 23], [0, 39, 0, 39]] = 1
    assert w.counts()["goods"] == 4
    w.step(3, threads=2)
    assert w.generation == 3 and w.counts()["goods"] == 4
    assert (cells[[0, 0, 23, 23], [0, 39, 0, 39]] == 1).all()
    # x = 30, y = 5 is row 5, column 30.
    cells[5, 30] = 2
    w.step()
    assert cells[5, 30] == 0 and w.counts()["goods"] == 4


def test_a_write_between_two_steps_is_what_the_next_step_reads():
    w = morv.random_world(0.3, seed=9, width=60, height=40, rules=LIVELY)
    w.step(5)
    w.cells[20, 10:15] = 3
    w.cells[39, 59] = 4
    twin = morv.World(width=60, height=40, rules=LIVELY)
    twin.cells = w.cells
    assert twin.counts() == w.counts()
    w.step(4)
    twin.step(4)
    assert (twin.cells == w.cells).all()


def test_the_threads_change_nothing_but_the_speed():
    one = morv.random_world(0.35, seed=13, width=300, height=200, rules=LIVELY)
    four = one.copy()
    one.step(12, threads=1)
    four.step(12, threads=4)
    assert (one.cells == four.cells).all()
    assert morv.fate(one.copy(), 30, threads=3) == morv.fate(one.copy(), 30, threads=1)
    for threads, error in ((0, ValueError), (-2, ValueError), (True, TypeError), (1.5, TypeError)):
        with pytest.raises(error):
            one.step(threads=threads)


def test_a_bad_value_in_a_wide_world_is_named_by_row_and_column(tmp_path):
    w = morv.random_world(0.3, seed=11, width=64, height=16)
    w.cells[15, 63] = 5
    for call in (w.step, w.counts, lambda: w.save(tmp_path / "w.png"), lambda: morv.fate(w, 5)):
        with pytest.raises(ValueError, match=r"cells\[15, 63\] is 5"):
            call()
    assert w.generation == 0 and not (tmp_path / "w.png").exists()


def test_rules_by_name_are_the_same_as_in_order():
    named = dict(zip(morv.RULE_NAMES, LIVELY))
    assert morv.World(rules=named).rules == LIVELY
    w = morv.World()
    w.rules = LIVELY
    assert w.rules == LIVELY


def test_rules_in_words_and_by_name_carry_their_switch():
    w = morv.World(rules="goods 1-4/2-3/4 bads 1-4/2-3/4 no-insurrection")
    assert (w.rules, w.insurrection) == (LIVELY, False)
    assert w.notation == "goods 1-4/2-3/4 bads 1-4/2-3/4 no-insurrection"
    assert morv.World(rules=w.notation, insurrection=True).insurrection is True
    assert morv.World(rules=LIVELY).notation.endswith(" insurrection")
    names = morv.named_rules()
    assert names and all(isinstance(v, str) for v in names.values())
    for name, notation in names.items():
        named = morv.World(rules=name)
        assert named.notation == notation
        assert (morv.World(rules=notation).rules, morv.World(rules=notation).insurrection) == (
            named.rules, named.insurrection)
    w.rules = next(iter(names))
    assert w.notation == next(iter(names.values()))


def test_step_zero_and_negative():
    w = morv.random_world(0.3, seed=5, rules=LIVELY)
    before = w.cells.copy()
    w.step(0)
    assert (w.cells == before).all() and w.generation == 0
    with pytest.raises(ValueError):
        w.step(-1)


def test_counts_are_the_arrays_counts():
    w = morv.random_world(0.4, seed=8, rules=LIVELY)
    w.step(7)
    c = w.counts()
    for value, name in enumerate(("goods", "bads", "military_goods", "military_bads"), start=1):
        assert c[name] == int((w.cells == value).sum())
    assert c["military_goods"] + c["military_bads"] > 0


def test_run_keeps_every_kth_generation_and_the_last():
    w = morv.random_world(0.3, seed=2, rules=LIVELY)
    twin = w.copy()
    record = w.run(10, every=4, fields=True)
    assert list(record["generation"]) == [0, 4, 8, 10]
    assert record["fields"].shape == (4, 101, 101) and record["fields"].dtype == np.uint8
    assert w.generation == 10
    for i, g in enumerate(record["generation"]):
        twin_at = twin.copy()
        twin_at.step(int(g))
        assert (record["fields"][i] == twin_at.cells).all()
        assert record["goods"][i] == twin_at.counts()["goods"]
    assert (record["fields"][-1] == w.cells).all()


def test_image_is_in_the_games_colours():
    w = morv.World()
    for state in range(5):
        w.cells[0, state] = state
    image = w.image(scale=3)
    assert image.shape == (303, 303, 3) and image.dtype == np.uint8
    colours = [tuple(image[1, 3 * state + 1]) for state in range(5)]
    # The field's blue, green goods, red bads, white and black military units.
    assert colours == [(0, 0, 170), (0, 170, 0), (170, 0, 0), (255, 255, 255), (0, 0, 0)]
    assert (image[0:3, 6:9] == (170, 0, 0)).all()
    with pytest.raises(ValueError):
        w.image(scale=0)


@pytest.mark.parametrize("duplicate", [copy.copy, copy.deepcopy, lambda w: w.copy(),
                                       lambda w: pickle.loads(pickle.dumps(w))])
def test_a_copy_is_a_world_of_its_own(duplicate):
    w = morv.random_world(0.35, seed=21, rules=LIVELY, insurrection=False)
    w.step(4)
    twin = duplicate(w)
    assert (twin.rules, twin.insurrection, twin.generation) == (LIVELY, False, 4)
    assert (twin.cells == w.cells).all()
    assert not np.shares_memory(twin.cells, w.cells)
    twin.cells[0, 0] = (w.cells[0, 0] + 1) % 5
    assert twin.cells[0, 0] != w.cells[0, 0]
    twin.cells[0, 0] = w.cells[0, 0]
    w.step(6)
    twin.step(6)
    assert (twin.cells == w.cells).all() and twin.generation == 10


@pytest.mark.parametrize("edges", ["torus", "fold"])
def test_a_pickle_carries_the_size_and_the_edges(edges):
    w = morv.random_world(0.35, seed=17, width=50, height=20, rules=LIVELY, edges=edges)
    w.step(3)
    twin = pickle.loads(pickle.dumps(w))
    assert (twin.width, twin.height, twin.edges, twin.generation) == (50, 20, edges, 3)
    assert twin.cells.shape == (20, 50) and (twin.cells == w.cells).all()
    w.step(9)
    twin.step(9)
    assert (twin.cells == w.cells).all()


def test_the_edges_are_what_the_step_wraps_by():
    # The same start under the two edge rules parts within a few generations.
    torus = morv.random_world(0.35, seed=17, width=50, height=20, rules=LIVELY, edges="torus")
    fold = morv.random_world(0.35, seed=17, width=50, height=20, rules=LIVELY, edges="fold")
    assert (torus.cells == fold.cells).all()
    torus.step(10)
    fold.step(10)
    assert (torus.cells != fold.cells).any()


def test_a_png_world_comes_back_as_it_was_saved(tmp_path):
    w = morv.random_world(0.35, seed=23, width=90, height=33, rules=LIVELY, insurrection=False,
                          edges="fold")
    w.step(2)
    w.save(tmp_path / "w.png")
    back = morv.load(tmp_path / "w.png")
    assert (back.width, back.height, back.edges) == (90, 33, "fold")
    assert (back.rules, back.insurrection) == (LIVELY, False)
    assert (back.cells == w.cells).all()
    assert morv.load(tmp_path / "w.png", insurrection=True).insurrection is True
    # A classic world keeps its picture file and goes into an image too.
    classic = morv.random_world(0.3, seed=5)
    classic.save(tmp_path / "c.PNG")
    again = morv.load(tmp_path / "c.PNG")
    assert (again.width, again.edges, again.rules) == (101, "fold", classic.rules)
    assert (again.cells == classic.cells).all()


def test_only_a_classic_world_goes_into_a_picture_file(tmp_path):
    with pytest.raises(ValueError, match=r"101 x 101.*\.png"):
        morv.World(width=90, height=33).save(tmp_path / "w.mor")
    assert not (tmp_path / "w.mor").exists()


def test_a_broken_image_is_a_valueerror_with_its_name(tmp_path):
    w = morv.random_world(0.3, seed=2, width=20, height=20)
    w.save(tmp_path / "w.png")
    data = (tmp_path / "w.png").read_bytes()
    (tmp_path / "cut.png").write_bytes(data[: len(data) // 2])
    (tmp_path / "text.png").write_bytes(b"not an image")
    for name in ("cut.png", "text.png"):
        with pytest.raises(ValueError, match=name):
            morv.load(tmp_path / name)
    with pytest.raises(FileNotFoundError):
        morv.load(tmp_path / "none.png")


def test_a_broken_pickle_state_is_refused():
    state = morv.World().__getstate__()
    broken = state[:6] + (b"\x07" * (101 * 101),)
    w = morv.World.__new__(morv.World)
    with pytest.raises(ValueError):
        w.__setstate__(broken)


def test_numpy_integers_are_whole_numbers_and_bools_are_not():
    rules = np.array(LIVELY, dtype=np.int64)
    w = morv.World(rules=rules)
    assert w.rules == LIVELY
    r = morv.random_world(np.float64(0.3), seed=np.uint64(7))
    assert (r.cells == morv.random_world(0.3, seed=7).cells).all()
    with pytest.raises(TypeError):
        morv.World(rules=(True,) + LIVELY[1:])
    with pytest.raises(TypeError):
        morv.random_world(0.3, seed=7.0)
    with pytest.raises(ValueError):
        morv.random_world(0.3, seed=-1)
