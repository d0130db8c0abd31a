# A sweep on a real Dask cluster: a scheduler and two worker processes on
# 127.0.0.1, started here; the table must equal the local one row for row.
import os

import numpy as np
import pytest

import morv
from conftest import same_column

distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                                       host="127.0.0.1", dashboard_address=None)
    client = distributed.Client(cluster)
    try:
        yield client
    finally:
        client.close()
        cluster.close()


def worker_processes(client):
    return set(client.run(os.getpid).values())


OPTIONS = [
    dict(seeds=2, generations=200, good_survival="2:3-4"),
    dict(rules=[(1, 4, 2, 3, 4, 1, 4, 2, 3, 4), (2, 3, 3, 3, 4, 2, 3, 3, 3, 4)], seeds=5,
         first_seed=2**64 - 3, generations=300, shard=(1, 2)),
]


@pytest.mark.parametrize("options", OPTIONS)
def test_a_sweep_on_the_cluster_equals_the_local_sweep(client, options):
    pids = worker_processes(client)
    assert len(pids) == 2 and os.getpid() not in pids
    local = morv.sweep(**options)
    with distributed.get_task_stream(client) as stream:
        remote = morv.sweep(client=client, chunk_runs=7, **options)
    # Every chunk ran on a worker, and both workers had some.
    chunks = [task for task in stream.data if task["key"].startswith("_sweep_chunk")]
    assert len(chunks) == -(-len(local["run"]) // 7)
    assert {task["worker"] for task in chunks} == set(client.scheduler_info()["workers"])
    assert tuple(remote) == morv.SWEEP_COLUMNS
    for name in morv.SWEEP_COLUMNS:
        assert same_column(remote[name], local[name]), name


def test_a_frame_from_the_cluster(client, tmp_path):
    start = morv.random_world(0.4, seed=3)
    start.save(tmp_path / "start.mor")
    local = morv.sweep(start=tmp_path / "start.mor", good_birth="3", generations=100,
                       as_frame=True)
    remote = morv.sweep(start=tmp_path / "start.mor", good_birth="3", generations=100,
                        as_frame=True, client=client)
    assert local.equals(remote) and len(local) > 100


def stepped(world, generations):
    world.step(generations)
    return world


def test_worlds_travel_to_the_workers_and_back(client):
    # Pickled to a worker process, stepped there, pickled back.
    worlds = [morv.random_world(0.3, seed=s, rules=(1, 4, 2, 3, 4, 1, 4, 2, 3, 4)) for s in range(4)]
    remote = client.gather([client.submit(stepped, w, 300, pure=False) for w in worlds])
    for w, r in zip(worlds, remote):
        w.step(300)
        assert r.generation == 300 and np.array_equal(r.cells, w.cells)
