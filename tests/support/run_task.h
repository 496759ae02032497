/*
 * Lets plain test code wait for a coroutine: a local event loop spins until the task ends, then
 * its value is returned or its exception rethrown. The void form wraps its task in one that yields
 * true, so both share one path.
 */
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <stdexcept>

// Runs the event loop until the task is done (tests only). Throws when it takes longer than the limit.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr failure;
    bool finished = false;
    // The state comes in as parameters, not captures: this closure is a temporary and is gone once
    // the coroutine first suspends.
    auto wrapper = [](QCoro::Task<T> inner, std::optional<T> &out, std::exception_ptr &error, bool &done,
                      QEventLoop &l) -> QCoro::Task<void> {
        try {
            out.emplace(co_await std::move(inner));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        l.quit();
    }(std::move(task), result, failure, finished, loop);
    // A task that never suspended is done already, and its early quit() would not stop a later
    // exec().
    if (!finished) {
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!finished)
        throw std::runtime_error("task did not finish in time");
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

inline void runTask(QCoro::Task<void> task, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    auto wrap = [](QCoro::Task<void> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    };
    runTask(wrap(std::move(task)), limit);
}
