#pragma once
// The result of an asynchronous client operation: `co_await` it inside a QCoro::Task, hand it a
// callback with then(), or drop it (fire-and-forget costs one small shared allocation).
// GUI thread only. The result is always delivered after the call that started the operation has
// returned, never inside it.
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace db {

template <class T>
class Async {
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
        std::function<void(const T &)> then;
    };

public:
    // The producer's side: resolve() once, from the event loop.
    class Resolver {
    public:
        explicit Resolver(std::shared_ptr<State> s) : m(std::move(s)) {}
        void resolve(T value) const
        {
            if (!m || m->value)
                return;
            m->value = std::move(value);
            if (auto f = std::move(m->then))
                f(*m->value);
            if (auto h = std::exchange(m->waiter, {}))
                h.resume();
        }

    private:
        std::shared_ptr<State> m;
    };

    Async() : m(std::make_shared<State>()) {}
    static std::pair<Async, Resolver> make()
    {
        Async a;
        return {a, Resolver(a.m)};
    }

    bool isReady() const { return m->value.has_value(); }
    // Valid once isReady().
    const T &result() const { return *m->value; }
    // Runs `f` with the result when it comes (at once when it is already here).
    void then(std::function<void(const T &)> f) const
    {
        if (m->value)
            f(*m->value);
        else
            m->then = std::move(f);
    }

    bool await_ready() const noexcept { return m->value.has_value(); }
    void await_suspend(std::coroutine_handle<> h) { m->waiter = h; }
    T await_resume() { return *m->value; }

private:
    std::shared_ptr<State> m;
};

} // namespace db
