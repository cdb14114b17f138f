#include "support/threads.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct finishline {
    std::mutex lock;
    std::condition_variable changed;
    std::size_t finished = 0;
};

} // namespace

void runthreads(const std::vector<std::function<void()>>& bodies, const char* what) {
    auto line = std::make_shared<finishline>();
    std::vector<std::thread> threads;
    for (const std::function<void()>& body : bodies)
        threads.emplace_back([line, body] {
            body();
            std::lock_guard<std::mutex> hold(line->lock);
            ++line->finished;
            line->changed.notify_all();
        });
    std::unique_lock<std::mutex> hold(line->lock);
    bool done = line->changed.wait_for(hold, std::chrono::minutes(1),
                                       [&] { return line->finished == bodies.size(); });
    hold.unlock();
    if (!done) {
        std::fprintf(stderr, "HANG: %s: %zu of %zu threads never returned\n", what,
                     bodies.size() - line->finished, bodies.size());
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    }
    for (std::thread& thread : threads)
        thread.join();
}
