# The step runs without the GIL: other Python threads go on meanwhile, and
# several worlds step at once.
import threading
import time

import numpy as np

import morv

LIVELY = (1, 4, 2, 3, 4, 1, 4, 2, 3, 4)


def long_step(world, window):
    # Long enough that the interpreter's switch interval (5 ms) is far shorter.
    generations = 1000
    while True:
        start = time.perf_counter()
        world.step(generations)
        elapsed = time.perf_counter() - start
        window.append((start, start + elapsed))
        if elapsed > 0.3:
            return
        generations *= 4


def test_python_threads_run_while_a_world_steps():
    world = morv.random_world(0.3, seed=1, rules=LIVELY)
    window = []
    stepper = threading.Thread(target=long_step, args=(world, window))
    ticks = []
    stepper.start()
    while stepper.is_alive():
        ticks.append(time.perf_counter())
    stepper.join()
    start, end = window[-1]
    # Held through the step, the GIL would let no tick fall inside it.
    inside = [t for t in ticks if start + 0.05 < t < end - 0.05]
    assert len(inside) > 1000


def test_threads_stepping_their_own_worlds_give_the_worlds_of_one_thread():
    worlds = [morv.random_world(0.3, seed=s, rules=LIVELY) for s in range(4)]
    alone = [w.copy() for w in worlds]
    for w in alone:
        w.step(2000)
    threads = [threading.Thread(target=w.step, args=(2000,)) for w in worlds]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for w, a in zip(worlds, alone):
        assert (w.cells == a.cells).all() and w.generation == 2000


def test_two_threads_on_one_world_take_turns():
    # Each call holds the world for its whole length: 2 x 500 steps from the
    # same start give what 1000 steps in one call give.
    world = morv.random_world(0.3, seed=4, rules=LIVELY)
    reference = world.copy()
    reference.step(1000)
    threads = [threading.Thread(target=world.step, args=(500,)) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert world.generation == 1000
    assert np.array_equal(world.cells, reference.cells)


def test_a_sweep_runs_on_several_threads_without_the_gil():
    ticks = []
    done = threading.Event()

    def run():
        morv.sweep(good_survival="2:3-4", bad_survival="2:3", seeds=1, generations=300, jobs=2)
        done.set()

    t = threading.Thread(target=run)
    t.start()
    while not done.is_set():
        ticks.append(time.perf_counter())
    t.join()
    assert len(ticks) > 1000


def test_a_call_waiting_for_a_stepping_world_lets_python_run():
    # counts() on a world that another thread steps waits for the step, without the
    # GIL: the main thread keeps running, and the counts are those of the stepped world.
    world = morv.random_world(0.3, seed=6, rules=LIVELY)
    trial, window = world.copy(), []
    long_step(trial, window)
    generations = trial.generation  # the last round alone took more than 0.3 s
    expected = world.copy()
    expected.step(generations)
    started = threading.Event()

    def step():
        started.set()
        start = time.perf_counter()
        world.step(generations)
        window.append((start, time.perf_counter()))

    stepper = threading.Thread(target=step)
    stepper.start()
    started.wait()
    time.sleep(0.05)
    seen = []
    waiter = threading.Thread(target=lambda: seen.append(world.counts()))
    waiter.start()
    ticks = []
    while waiter.is_alive():
        ticks.append(time.perf_counter())
    stepper.join()
    waiter.join()
    start, end = window[-1]
    assert len([t for t in ticks if start + 0.1 < t < end - 0.05]) > 1000
    assert seen == [expected.counts()]
