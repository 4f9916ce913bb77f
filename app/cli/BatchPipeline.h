#pragma once
// An ordered pipeline in three stages, for a batch whose rows are made by
// several threads and whose results must come out in input order:
//
//   one thread Push()es jobs, in order;
//   `workers` threads run Work on each job: it returns a finished result,
//     or a piece of work for the savers (a sheet waiting for its file);
//   `savers` threads run Save on those pieces, which returns the result;
//   Emit gets every result in the order of the jobs, one at a time (under
//     the pipeline's lock), from whichever thread completes the next one.
//
// At most `window` jobs are between Push and Emit: the jobs queued, being
// made, waiting for a saver and waiting for an earlier job to be emitted.
// A full window is refilled once half of it is emitted, so that the pushing
// thread wakes once for many jobs, not once a job. Memory is so bounded
// whatever the number of jobs.
//
// The threads are taken from a QThreadPool, all at once (see Start). Savers run
// in the SCHED_BATCH class while they save (woken when a file reaches the
// disk, a saver then waits for its turn instead of taking the processor from
// a worker at once) and return to the pool's class when done.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <variant>

#include <pthread.h>
#include <sched.h>

#include <QThreadPool>

template <class Job, class Piece, class Result>
class TOrderedPipeline {
public:
    struct TStages {
        // In worker number `worker` (0 to workers - 1): a result, or a piece
        // for the savers. Must not throw.
        std::function<std::variant<Result, Piece>(int worker, Job& job)> Work;
        // In a saver. Must not throw.
        std::function<Result(Piece& piece)> Save;
        // In the thread that has the result, before it waits for its turn.
        std::function<void(Result& result)> Prepare;
        // In job order, under the pipeline's lock.
        std::function<void(Result& result)> Emit;
        // First thing in each of the pipeline's threads (signal masks...).
        std::function<void()> ThreadStart;
        // Last thing in worker number `worker`, once no job is left for it.
        std::function<void(int worker)> WorkerEnd;
    };

    TOrderedPipeline(int workers, int savers, long window, TStages stages)
        : workers_(workers), savers_(savers), window_(window), stages_(std::move(stages))
    {
    }
    ~TOrderedPipeline() { Finish(); }
    TOrderedPipeline(const TOrderedPipeline&) = delete;
    TOrderedPipeline& operator=(const TOrderedPipeline&) = delete;

    // Starts the threads in `pool`; the pipeline must be finished before
    // the pool is gone. Every stage needs all its threads at once (a saver
    // queued behind the workers would never run): a pool whose maximum
    // leaves too few is raised to what the pipeline needs.
    void Start(QThreadPool& pool)
    {
        pool_ = &pool;
        composers_ = workers_;
        running_ = workers_ + savers_;
        const int needed = pool.activeThreadCount() + workers_ + savers_;
        if (pool.maxThreadCount() < needed)
            pool.setMaxThreadCount(needed);
        for (int i = 0; i < workers_; ++i)
            pool.start([this, i] { Work(i); });
        for (int i = 0; i < savers_; ++i)
            pool.start([this] { Save(); });
    }

    // Hands over the next job; waits while the window is full.
    void Push(Job job)
    {
        std::function<void()> nothing;
        {
            std::unique_lock<std::mutex> lock(doneLock_);
            if (pushed_ - emitted_ >= window_) {
                pusherWaits_ = true;
                doneChanged_.wait(lock, [&] { return pushed_ - emitted_ <= window_ / 2; });
                pusherWaits_ = false;
            }
            ++pushed_;
        }
        {
            std::lock_guard<std::mutex> lock(queueLock_);
            queue_.push_back(std::move(job));
        }
        queueChanged_.notify_one();
    }

    // No more jobs: waits until every job pushed is emitted and the threads
    // are done.
    void Finish()
    {
        if (!pool_)
            return;
        {
            std::lock_guard<std::mutex> lock(queueLock_);
            closed_ = true;
        }
        queueChanged_.notify_all();
        std::unique_lock<std::mutex> lock(endLock_);
        ended_.wait(lock, [&] { return running_ == 0; });
        pool_ = nullptr;
    }

private:
    void Ended()
    {
        // The last notice is given under the lock: Finish may return and
        // the pipeline go as soon as the count is zero.
        std::lock_guard<std::mutex> lock(endLock_);
        if (--running_ == 0)
            ended_.notify_all();
    }

    void Work(int worker)
    {
        if (stages_.ThreadStart)
            stages_.ThreadStart();
        for (;;) {
            Job job;
            long seq = 0;
            {
                std::unique_lock<std::mutex> lock(queueLock_);
                queueChanged_.wait(lock, [&] { return closed_ || !queue_.empty(); });
                if (queue_.empty())
                    break;
                job = std::move(queue_.front());
                queue_.pop_front();
                seq = taken_++;
            }
            std::variant<Result, Piece> made = stages_.Work(worker, job);
            if (Result* result = std::get_if<Result>(&made)) {
                Complete(seq, std::move(*result));
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(saveLock_);
                pieces_.emplace_back(seq, std::move(std::get<Piece>(made)));
            }
            saveChanged_.notify_one();
        }
        if (stages_.WorkerEnd)
            stages_.WorkerEnd(worker);
        {
            std::lock_guard<std::mutex> lock(saveLock_);
            --composers_;
        }
        saveChanged_.notify_all();
        Ended();
    }

    void Save()
    {
        if (stages_.ThreadStart)
            stages_.ThreadStart();
        int policy = SCHED_OTHER;
        struct sched_param old {};
        const bool changed = pthread_getschedparam(pthread_self(), &policy, &old) == 0;
        struct sched_param batch {};
        (void)pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
        for (;;) {
            std::pair<long, Piece> piece;
            {
                std::unique_lock<std::mutex> lock(saveLock_);
                saveChanged_.wait(lock, [&] { return composers_ == 0 || !pieces_.empty(); });
                if (pieces_.empty())
                    break;
                piece = std::move(pieces_.front());
                pieces_.pop_front();
            }
            Result result = stages_.Save(piece.second);
            piece.second = Piece();
            Complete(piece.first, std::move(result));
        }
        if (changed)
            (void)pthread_setschedparam(pthread_self(), policy, &old);
        Ended();
    }

    void Complete(long seq, Result result)
    {
        if (stages_.Prepare)
            stages_.Prepare(result);
        // Results come in any order; they are emitted in job order, by
        // whichever thread completes the next one.
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(doneLock_);
            pending_.emplace(seq, std::move(result));
            while (!pending_.empty() && pending_.begin()->first == emitted_) {
                stages_.Emit(pending_.begin()->second);
                pending_.erase(pending_.begin());
                ++emitted_;
            }
            wake = pusherWaits_ && pushed_ - emitted_ <= window_ / 2;
        }
        if (wake)
            doneChanged_.notify_all();
    }

    const int workers_, savers_;
    const long window_;
    TStages stages_;
    QThreadPool* pool_ = nullptr;

    // Pusher to workers; a job's number is taken with it, in push order.
    std::mutex queueLock_;
    std::condition_variable queueChanged_;
    std::deque<Job> queue_;
    long taken_ = 0;
    bool closed_ = false;

    // Workers to savers.
    std::mutex saveLock_;
    std::condition_variable saveChanged_;
    std::deque<std::pair<long, Piece>> pieces_;
    int composers_ = 0;  // workers still running

    // Results to Emit, in job order.
    std::mutex doneLock_;
    std::condition_variable doneChanged_;
    std::map<long, Result> pending_;
    long pushed_ = 0;
    long emitted_ = 0;
    bool pusherWaits_ = false;

    std::mutex endLock_;
    std::condition_variable ended_;
    int running_ = 0;
};
