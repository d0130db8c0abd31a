"""MORV from Python: worlds as NumPy arrays, the fate of a run, sweeps as tables.

    import morv
    w = morv.random_world(0.3, seed=7, width=1024, height=768)
    w.step(100)
    w.counts()
    table = morv.sweep(seeds=2, generations=200, as_frame=True)

The simulation is the program's own C++ library (morv._morv); see docs/python.md.
"""

import operator
import os
import secrets

import numpy as np

from . import _morv
from ._morv import (CELL_COLOURS, CLASSIC_RULES, OUTCOMES, RULE_NAMES, World, fate,
                    instruction_set, named_rules)

__all__ = [
    "World",
    "load",
    "random_world",
    "fate",
    "sweep",
    "SWEEP_COLUMNS",
    "OUTCOMES",
    "RULE_NAMES",
    "CLASSIC_RULES",
    "CELL_COLOURS",
    "instruction_set",
    "named_rules",
]

# The columns of the sweep table, in the order of `morv sweep`'s header.
SWEEP_COLUMNS = tuple(_morv.SWEEP_HEADER.split(","))


def _is_png_name(name):
    return name.lower().endswith(".png")


def load(path, *, insurrection=None):
    """The world of a file: a world image for a ".png" name (any size, its edges,
    rules and insurrection switch as the image holds them), else the classic
    picture file of a 101 x 101 world with its rules. A picture file does not
    hold the insurrection switch: it is on unless given here; for an image,
    insurrection given here overrides the image's."""
    name = os.fspath(path)
    if isinstance(name, bytes):
        name = os.fsdecode(name)
    if name == "":
        raise ValueError("load needs a file name")
    if insurrection is not None and not isinstance(insurrection, (bool, np.bool_)):
        raise TypeError("insurrection must be True, False or None")
    with open(name, "rb") as f:
        data = f.read()
    if _is_png_name(name):
        return _morv._from_png_bytes(data, name,
                                     None if insurrection is None else bool(insurrection))
    return _morv._from_picture_bytes(data, name, True if insurrection is None else bool(insurrection))


def _save(self, path):
    """Writes the world: a world image (PNG, with its rules, switch and edges) for
    a ".png" name, else the classic picture file, which holds only a 101 x 101
    world. The old file stays whole until the new one is complete."""
    name = os.fspath(path)
    if isinstance(name, bytes):
        name = os.fsdecode(name)
    if name == "":
        raise ValueError("save needs a file name")
    error = self._write_file(name)
    if error:
        raise OSError(error, os.strerror(error), name)


def _repr(self):
    try:
        c = self.counts()
    except ValueError as e:
        return f"<morv.World {self.width} x {self.height} {self.edges}, generation {self.generation}: {e}>"
    return (
        f"<morv.World {self.width} x {self.height} {self.edges}, generation {self.generation}: "
        f"{c['goods']} goods, {c['bads']} bads, {c['military_goods']} military goods, "
        f"{c['military_bads']} military bads>"
    )


World.save = _save
World.__repr__ = _repr


def random_world(density=0.3, seed=None, *, goods_share=0.5, width=101, height=101, rules=None,
                 insurrection=None, edges=None):
    """A world on the program's seeded random field: the same seed gives the same
    field as `morv --random DENSITY:SEED`, as `morv new --size WxH --random
    DENSITY:SEED` for that size and as `morv sweep` with that seed. The edges are
    fold for 101 x 101 and torus for every other size unless given.
    Without a seed one is drawn at random: pass one to have the field again."""
    if seed is None:
        seed = secrets.randbits(64)
    seed = _whole("seed", seed)
    if not 0 <= seed < 2**64:
        raise ValueError("seed must be a whole number from 0 to 2^64 - 1")
    for name, value in (("density", density), ("goods_share", goods_share)):
        if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.number)):
            raise TypeError(f"{name} must be a number from 0 to 1")
    return _morv.random_world(float(density), seed, goods_share=float(goods_share), width=width,
                              height=height, rules=rules, insurrection=insurrection, edges=edges)


def _whole(name, value):
    """An int from anything whole (int, NumPy's integers), never from a bool or a float."""
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} must be a whole number, not a bool")
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be a whole number, not {type(value).__name__}") from None


# --- sweeps -----------------------------------------------------------------------------------

_RANGE_OPTIONS = (
    ("good_survival", True),
    ("good_birth", True),
    ("good_military", False),
    ("bad_survival", True),
    ("bad_birth", True),
    ("bad_military", False),
)


def _values_text(name, value):
    if isinstance(value, str):
        return value
    if isinstance(value, (list, tuple, range, np.ndarray)):
        values = [_whole(name, v) for v in value]
        if not values:
            raise ValueError(f"{name} is empty")
        for v in values:
            if v < 0:
                raise ValueError(f"{name} holds {v}; values are 0 to 207")
        return ",".join(str(v) for v in values)
    try:
        return str(_whole(name, value))
    except TypeError:
        raise TypeError(f"{name} must be a text like '1-3', a whole number or a list of them") from None


def _interval_text(name, value):
    # (MINS, MAXES): every minimum with every maximum not below it, as "MINS:MAXES".
    if isinstance(value, tuple) and len(value) == 2 and not all(
            isinstance(v, (int, np.integer)) for v in value):
        return _values_text(name, value[0]) + ":" + _values_text(name, value[1])
    return _values_text(name, value)


def _file_name(path):
    name = os.fspath(path)
    return os.fsdecode(name) if isinstance(name, bytes) else name


def _sweep_arguments(options):
    """The command line of `morv sweep` for these options, the rules' and the start
    picture's contents read here, so that a worker elsewhere needs no file."""
    arguments = []
    ranges_given = False
    for name, interval in _RANGE_OPTIONS:
        value = options.pop(name, None)
        if value is None:
            continue
        ranges_given = True
        text = _interval_text(name, value) if interval else _values_text(name, value)
        arguments += ["--" + name.replace("_", "-"), text]
    rules_text = None
    rules = options.pop("rules", None)
    rules_file = options.pop("rules_file", None)
    if rules is not None and rules_file is not None:
        raise ValueError("rules and rules_file exclude each other")
    if (rules is not None or rules_file is not None) and ranges_given:
        raise ValueError("rules and rules_file exclude the rule ranges")
    if rules_file is not None:
        with open(_file_name(rules_file), "rb") as f:
            rules_text = f.read().decode("latin-1")
    if rules is not None:
        lines = []
        for rule_set in rules:
            if isinstance(rule_set, str):
                # In the notation or a named set's name, its switch with it.
                lines.append(rule_set)
                continue
            if isinstance(rule_set, dict):
                rule_set = [rule_set[n] for n in RULE_NAMES]
            if isinstance(rule_set, str) or len(rule_set) != 10:
                raise ValueError("each rule set must be ten numbers")
            lines.append(" ".join(str(_whole("a rule number", v)) for v in rule_set))
        if not lines:
            raise ValueError("rules holds no rule set")
        rules_text = "\n".join(lines) + "\n"
    insurrection = options.pop("insurrection", "both")
    if insurrection is True:
        insurrection = "on"
    elif insurrection is False:
        insurrection = "off"
    if insurrection not in ("on", "off", "both"):
        raise ValueError("insurrection must be 'on', 'off', 'both', True or False")
    arguments += ["--insurrection", insurrection]
    start = options.pop("start", None)
    random_given = False
    if options.pop("exact", False):
        arguments.append("--exact")
        random_given = True
    for name, option in (("seeds", "--seeds"), ("first_seed", "--first-seed")):
        value = options.pop(name, None)
        if value is None:
            continue
        arguments += [option, str(_whole(name, value))]
        random_given = True
    for name, option in (("density", "--density"), ("goods_share", "--goods-share")):
        value = options.pop(name, None)
        if value is None:
            continue
        if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.number)):
            raise TypeError(f"{name} must be a number from 0 to 1")
        arguments += [option, repr(float(value))]
        random_given = True
    if start is not None and random_given:
        raise ValueError("start excludes seeds, first_seed, density, goods_share and exact")
    size = options.pop("size", None)
    if size is not None:
        if not isinstance(size, str):
            width, height = size
            size = f"{_whole('size', width)}x{_whole('size', height)}"
        arguments += ["--size", size]
    edges = options.pop("edges", None)
    if edges is not None:
        arguments += ["--edges", str(edges)]
    generations = options.pop("generations", None)
    if generations is not None:
        arguments += ["--generations", str(_whole("generations", generations))]
    shard = options.pop("shard", None)
    if shard is not None:
        if isinstance(shard, str):
            arguments += ["--shard", shard]
        else:
            k, n = shard
            arguments += ["--shard", f"{_whole('shard', k)}/{_whole('shard', n)}"]
    jobs = options.pop("jobs", None)
    if jobs is not None:
        arguments += ["--jobs", str(_whole("jobs", jobs))]
    if options:
        raise TypeError("sweep() got an unexpected keyword argument " + repr(next(iter(options))))
    starts = []
    if start is not None:
        names = [start] if isinstance(start, (str, bytes, os.PathLike)) else list(start)
        if not names:
            raise ValueError("start names no picture file")
        for name in names:
            name = _file_name(name)
            with open(name, "rb") as f:
                starts.append((name, f.read()))
    return arguments, rules_text, starts


def _plan(arguments, rules_text, starts):
    try:
        return _morv._SweepPlan(arguments, rules_text, starts)
    except ValueError as e:
        message = str(e)
        for name, _ in _RANGE_OPTIONS:
            message = message.replace("--" + name.replace("_", "-"), name)
        for option in ("--seeds", "--first-seed", "--density", "--goods-share", "--generations",
                       "--jobs", "--shard", "--insurrection", "--exact"):
            message = message.replace(option, option[2:].replace("-", "_"))
        raise ValueError(message) from None


def _columns(raw, plan):
    """The table's columns from the module's raw ones, each as `morv sweep` writes it:
    texts as texts, and an empty cell (no period, a side still present, no seed for
    a picture's start) as NaN, or None for the seed, as pandas reads the table."""
    n = len(raw["run"])
    names = plan.start_names
    table = {}
    for name in SWEEP_COLUMNS:
        if name == "insurrection":
            table[name] = np.where(raw["insurrection_off"].astype(bool), "off", "on")
        elif name == "start":
            if names:
                table[name] = np.asarray(names)[raw["start_index"]]
            else:
                table[name] = np.full(n, "exact" if plan.exact else "random")
        elif name == "outcome":
            table[name] = np.asarray(OUTCOMES)[raw["outcome_code"]]
        elif name in ("seed", "density", "goods_share") and names:
            table[name] = np.full(n, None, dtype=object) if name == "seed" else np.full(n, np.nan)
        elif name == "period":
            table[name] = np.where(raw["period"] > 0, raw["period"], np.nan)
        elif name in ("goods_last_present", "bads_last_present"):
            table[name] = np.where(raw[name] >= 0, raw[name], np.nan)
        elif name == "rules":
            table[name] = np.asarray(raw["rules_notation"], dtype=str)
        elif name in ("size", "edges"):
            table[name] = np.asarray(raw[name], dtype=str)
        else:
            table[name] = raw[name]
    return table


def _sweep_chunk(arguments, rules_text, starts, first, count, threads):
    """The raw columns of the runs first..first+count-1 of a sweep: what a Dask
    worker computes. A module-level function, so that it can be sent."""
    plan = _plan(arguments, rules_text, starts)
    return plan.run(first, count, threads)


def _concatenate(parts):
    if not parts:
        return None
    return {name: np.concatenate([p[name] for p in parts]) for name in parts[0]}


def sweep(*, as_frame=False, client=None, chunk_runs=None, **options):
    """Runs a sweep as `morv sweep` does and returns its table: a dict of NumPy
    columns named as the table's header, or a pandas DataFrame with as_frame=True.

    Options (all keyword, each the option of `morv sweep` of the same name):
    good_survival, good_birth, bad_survival, bad_birth ("MINS:MAXES" or a list of
    values), good_military, bad_military ("3-5", a number or a list), rules (a list of
    rule sets, ten numbers each) or rules_file, insurrection ('on', 'off', 'both'),
    seeds, first_seed, density, goods_share, exact (True: exactly the units the density
    and share ask for), or start (a picture file, or a list of them), generations,
    jobs (threads; default every core), shard ((K, N) or "K/N").

    client: a dask.distributed.Client; the runs are split into chunks of chunk_runs
    runs (default: four chunks a worker thread) computed on the cluster's workers.
    """
    inputs = _sweep_arguments(dict(options))
    plan = _plan(*inputs)
    runs = plan.run_count
    if client is None:
        raw = plan.run(0, runs, plan.jobs)
    else:
        raw = _sweep_on_cluster(client, plan, runs, chunk_runs, inputs)
    table = _columns(raw, plan)
    if as_frame:
        import pandas

        return pandas.DataFrame(table, columns=list(SWEEP_COLUMNS))
    return table


def _sweep_on_cluster(client, plan, runs, chunk_runs, sweep_inputs):
    if chunk_runs is None:
        threads = sum(client.nthreads().values()) or 1
        chunk_runs = max(1, -(-runs // (4 * threads)))
    if isinstance(chunk_runs, bool) or not isinstance(chunk_runs, int) or chunk_runs < 1:
        raise ValueError("chunk_runs must be a whole number, 1 or more")
    if runs == 0:
        return plan.run(0, 0, 1)
    firsts = list(range(0, runs, chunk_runs))
    futures = [
        client.submit(_sweep_chunk, *sweep_inputs, first, min(chunk_runs, runs - first), 1,
                      pure=False)
        for first in firsts
    ]
    return _concatenate(client.gather(futures))
