#pragma once

#include <QTest>
#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// What a task ended with: its value or its exception; `finished` is false after a timeout.
template <typename T>
struct TaskOutcome {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    bool finished = false;
    std::optional<Value> value;
    std::exception_ptr error;

    bool succeeded() const { return finished && !error; }

    // The exception, when it is an E.
    template <typename E>
    std::optional<E> failureAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E& failure) {
            return failure;
        } catch (...) {
        }
        return std::nullopt;
    }
};

namespace await_task_detail {

template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->value = std::monostate{};
        } else {
            outcome->value = co_await task;
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}

}  // namespace await_task_detail

// Runs the event loop until `task` ends or `timeoutMs` pass. Unlike QCoro::waitFor, a task that
// throws or never ends does not hang the test.
template <typename T>
TaskOutcome<T> awaitTask(QCoro::Task<T> task, int timeoutMs = 30000)
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    await_task_detail::collect(std::move(task), outcome);
    (void)QTest::qWaitFor([&outcome] { return outcome->finished; }, timeoutMs);
    return *outcome;
}
