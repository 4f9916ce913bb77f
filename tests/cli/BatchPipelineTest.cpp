#include "app/cli/BatchPipeline.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

#include <gtest/gtest.h>

namespace {

struct Job {
    long n = -1;
};
struct Piece {
    long n = -1;
};
struct Result {
    long n = -1;
    bool saved = false;
    bool prepared = false;
};

// A pause that differs from job to job, so that threads finish out of order.
void Pause(long n)
{
    std::this_thread::sleep_for(std::chrono::microseconds((n * 7919) % 13 * 50));
}

struct Case {
    int workers, savers;
    long window;
    int poolMax;  // the pool's maximum, below what the pipeline needs in most cases
    long jobs;
};

class BatchPipeline : public testing::TestWithParam<Case> {};

// Every job comes out once, in push order, through whichever stage it took;
// the window is never exceeded; a pool smaller than the pipeline still runs
// all its threads (else the run would never end).
TEST_P(BatchPipeline, EmitsEveryJobInOrderWithinTheWindow)
{
    const Case c = GetParam();
    QThreadPool pool;
    pool.setMaxThreadCount(c.poolMax);
    std::atomic<long> pushed{0}, emitted{0}, widest{0};
    std::vector<long> order;
    std::atomic<int> wrongClass{0};
    std::mutex endedLock;
    std::set<int> ended;
    std::atomic<int> started{0};
    using TPipeline = TOrderedPipeline<Job, Piece, Result>;
    TPipeline::TStages stages;
    stages.Work = [&](int, Job& job) -> std::variant<Result, Piece> {
        const long now = pushed.load() - emitted.load();
        for (long seen = widest.load(); now > seen && !widest.compare_exchange_weak(seen, now);) {
        }
        Pause(job.n);
        if (job.n % 3 == 0)
            return Result{job.n, false, false};  // refused before the savers
        return Piece{job.n};
    };
    stages.Save = [&](Piece& piece) {
        if (sched_getscheduler(0) != SCHED_BATCH)
            ++wrongClass;
        Pause(piece.n + 5);
        return Result{piece.n, true, false};
    };
    stages.Prepare = [](Result& r) { r.prepared = true; };
    stages.Emit = [&](Result& r) {
        EXPECT_TRUE(r.prepared);
        EXPECT_EQ(r.saved, r.n % 3 != 0) << r.n;
        order.push_back(r.n);
        ++emitted;
    };
    stages.ThreadStart = [&] { ++started; };
    stages.WorkerEnd = [&](int worker) {
        std::lock_guard<std::mutex> lock(endedLock);
        EXPECT_TRUE(ended.insert(worker).second) << worker;
    };
    {
        TPipeline pipeline(c.workers, c.savers, c.window, std::move(stages));
        pipeline.Start(pool);
        for (long n = 0; n < c.jobs; ++n) {
            pipeline.Push(Job{n});
            ++pushed;
        }
        pipeline.Finish();
    }
    ASSERT_EQ(order.size(), static_cast<std::size_t>(c.jobs));
    for (long n = 0; n < c.jobs; ++n)
        ASSERT_EQ(order[static_cast<std::size_t>(n)], n);
    EXPECT_LE(widest.load(), c.window);
    EXPECT_EQ(wrongClass.load(), 0);
    EXPECT_EQ(started.load(), c.workers + c.savers);
    EXPECT_EQ(ended.size(), static_cast<std::size_t>(c.workers));
}

INSTANTIATE_TEST_SUITE_P(Shapes, BatchPipeline,
                         testing::Values(Case{1, 1, 1, 1, 50},     // one job at a time
                                         Case{4, 16, 8, 2, 400},   // more threads than the pool's maximum
                                         Case{8, 2, 40, 1, 400},   // savers fewer than workers
                                         Case{3, 12, 64, 64, 0}),  // nothing pushed
                         [](const testing::TestParamInfo<Case>& info) {
                             const Case& c = info.param;
                             return "w" + std::to_string(c.workers) + "s" + std::to_string(c.savers) + "win" +
                                    std::to_string(c.window) + "pool" + std::to_string(c.poolMax);
                         });

// A pipeline given back its threads: the savers' scheduling class does not
// stay with the pool's threads that ran them.
TEST(BatchPipelineThreads, SaversReturnToTheirClass)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);  // the same thread runs the task below
    using TPipeline = TOrderedPipeline<Job, Piece, Result>;
    TPipeline::TStages stages;
    stages.Work = [](int, Job& job) -> std::variant<Result, Piece> { return Piece{job.n}; };
    stages.Save = [](Piece& piece) { return Result{piece.n, true, true}; };
    stages.Emit = [](Result&) {};
    {
        TPipeline pipeline(1, 1, 4, std::move(stages));
        pipeline.Start(pool);
        pipeline.Push(Job{0});
        pipeline.Finish();
    }
    pool.waitForDone();
    std::atomic<int> batchClass{0};
    for (int i = 0; i < 4; ++i)
        pool.start([&] {
            if (sched_getscheduler(0) == SCHED_BATCH)
                ++batchClass;
        });
    pool.waitForDone();
    EXPECT_EQ(batchClass.load(), 0);
}

}  // namespace
