#!/usr/bin/python3
"""The Python module's speed beside the program's, in one run on one machine.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_speed.py build/morv

1. world.step(100000) against `morv step --generations 100000` (its start-up, a run of 0
   generations, taken off, so that both are the step in its own process), on the picture
   file (the classic game's step) and on the same world as a world image (the step of a
   world of any size, which the module's worlds run);
2. world.step() once a generation in a Python loop, against the same C++ rate;
3. morv.sweep against `morv sweep` with the same options;
4. four Python threads each stepping its own world against one thread.
Each figure is the best of a few rounds, the two sides taking turns.
"""
import os
import resource
import subprocess
import sys
import tempfile
import threading
import time

import morv

# With insurrection, some hundreds of cells fight in every generation for tens of
# thousands of generations: the step's busiest case.
WARRING = (1, 4, 1, 6, 8, 0, 3, 3, 7, 5)
GENERATIONS = 100_000
ROUNDS = 3


def best(function, rounds=ROUNDS):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/morv"
    folder = tempfile.mkdtemp()
    start = os.path.join(folder, "in.mor")
    morv.random_world(0.3, seed=1, rules=WARRING).save(start)
    image = os.path.join(folder, "in.png")
    morv.random_world(0.3, seed=1, rules=WARRING).save(image)

    def program(*arguments):
        subprocess.run([binary, *map(str, arguments)], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    out = os.path.join(folder, "out.mor")
    program_step = []
    image_step = []
    module_step = []
    loop_step = []
    for _ in range(ROUNDS):
        full = best(lambda: program("step", "--generations", GENERATIONS, start, out), 1)
        empty = best(lambda: program("step", "--generations", 0, start, out + ".0"), 3)
        program_step.append(full - empty)
        full = best(lambda: program("step", "--generations", GENERATIONS, image, out + ".png"), 1)
        empty = best(lambda: program("step", "--generations", 0, image, out + ".0.png"), 3)
        image_step.append(full - empty)
        w = morv.load(start)
        module_step.append(best(lambda: w.step(GENERATIONS), 1))
        w.save(os.path.join(folder, "mine.mor"))
        with open(out, "rb") as a, open(os.path.join(folder, "mine.mor"), "rb") as b:
            assert a.read() == b.read(), "the module and the program differ"
        w = morv.load(start)
        step = w.step

        def loop():
            for _ in range(GENERATIONS):
                step()

        loop_step.append(best(loop, 1))
    c, i, m, lp = min(program_step), min(image_step), min(module_step), min(loop_step)
    print(f"step of {GENERATIONS} generations on {morv.instruction_set()}, a warring field:")
    print(f"  morv step, picture file     {c:.3f} s  {c / GENERATIONS * 1e6:.2f} us a generation")
    print(f"  morv step, world image      {i:.3f} s  {i / GENERATIONS * 1e6:.2f} us a generation")
    print(f"  world.step({GENERATIONS})      {m:.3f} s  {m / GENERATIONS * 1e6:.2f} us a generation"
          f"  ({m / i:.3f}x the world image's time, {m / c:.3f}x the picture file's)")
    print(f"  world.step() in a loop      {lp:.3f} s  {lp / GENERATIONS * 1e6:.2f} us a generation"
          f"  ({lp / i:.3f}x the world image's time)")

    # The sweep: the default rule ranges, one seed, every core. The processor time
    # of each (the program's as a child's) shows the work apart from other loads.
    def processor(who):
        r = resource.getrusage(who)
        return r.ru_utime + r.ru_stime

    sweep_options = ["--seeds", "1", "--generations", "1000"]
    table = os.path.join(folder, "table.csv")
    program_sweep = []
    module_sweep = []
    program_cpu = []
    module_cpu = []
    for _ in range(ROUNDS):
        if os.path.exists(table):
            os.remove(table)
        before = processor(resource.RUSAGE_CHILDREN)
        program_sweep.append(best(lambda: program("sweep", *sweep_options, table), 1))
        program_cpu.append(processor(resource.RUSAGE_CHILDREN) - before)
        before = processor(resource.RUSAGE_SELF)
        module_sweep.append(best(lambda: morv.sweep(seeds=1, generations=1000), 1))
        module_cpu.append(processor(resource.RUSAGE_SELF) - before)
    ps, ms = min(program_sweep), min(module_sweep)
    pc, mc = min(program_cpu), min(module_cpu)
    runs = len(morv.sweep(seeds=1, generations=0)["run"])
    print(f"sweep of {runs} runs, {os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}:")
    print(f"  morv sweep   {ps:.3f} s  {pc:.1f} s of processor time")
    print(f"  morv.sweep   {ms:.3f} s  {mc:.1f} s of processor time  ({ps / ms:.3f}x the program's"
          f" rate, {pc / mc:.3f}x its work a processor second)")

    # Threads, each with its own world.
    per_thread = 20_000

    def stepping(count):
        worlds = [morv.random_world(0.3, seed=s, rules=WARRING) for s in range(count)]
        threads = [threading.Thread(target=w.step, args=(per_thread,)) for w in worlds]
        begin = time.perf_counter()
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        return count * per_thread / (time.perf_counter() - begin)

    one = max(stepping(1) for _ in range(ROUNDS))
    four = max(stepping(4) for _ in range(ROUNDS))
    print("threads stepping their own worlds:")
    print(f"  1 thread   {one:,.0f} generations a second")
    print(f"  4 threads  {four:,.0f} generations a second  ({four / one:.2f}x one thread)")


if __name__ == "__main__":
    main()
