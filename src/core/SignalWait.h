#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace signal_wait_detail {
template <typename... Args> struct Value { using type = std::tuple<std::remove_cvref_t<Args>...>; };
template <typename Arg> struct Value<Arg> { using type = std::remove_cvref_t<Arg>; };
} // namespace signal_wait_detail

// Awaits the next emission of a signal, or the end of a time-out: gives the signal's argument (a tuple
// of them when there are several, an empty one when none), or nothing on time-out.
// The coroutine resumes once, from the event loop, never inside the sender's call chain; a later
// emission is ignored, and a resumption still posted when the wait has gone finds no one and does
// nothing. (QCoro's own signal awaiter posts a call that points at the awaiter itself, which a second
// emission, or one racing the time-out, delivers after the awaiter has been freed.)
// As no temporary with a destructor may sit in a co_await expression, keep it a named local:
//     SignalWait ending(dialog, &QDialog::finished);
//     const std::optional<int> result = co_await ending;
// Like QCoro's, a wait never resumes once its sender has been destroyed: the code after it may use the
// sender.
template <typename... Args> class SignalWait {
public:
    using Value = typename signal_wait_detail::Value<Args...>::type;

    template <typename Sender, typename Owner>
    requires std::is_base_of_v<Owner, Sender>
    SignalWait(Sender* sender, void (Owner::*signal)(Args...),
               std::chrono::milliseconds timeout = std::chrono::milliseconds(-1))
        : m_state(std::make_shared<State>()) {
        m_state->sender = sender;
        if (!sender) {
            m_state->ended = true;
            return;
        }
        m_emitted = QObject::connect(
            sender, signal, sender,
            [state = m_state](const std::remove_cvref_t<Args>&... args) {
                if (state->ended)
                    return;
                state->value.emplace(args...);
                end(state);
            },
            Qt::DirectConnection);
        if (timeout.count() >= 0) {
            m_timer.setSingleShot(true);
            QObject::connect(&m_timer, &QTimer::timeout, [state = m_state] {
                if (!state->ended)
                    end(state);
            });
            m_timer.start(timeout);
        }
    }

    SignalWait(const SignalWait&) = delete;
    SignalWait& operator=(const SignalWait&) = delete;

    ~SignalWait() {
        QObject::disconnect(m_emitted);
        m_state->waiting = {};
    }

    // GCC 12 copies an awaiter taken by reference: the one given out points at the wait's state, and
    // has no destructor of its own to run within the co_await expression.
    auto operator co_await() {
        struct Awaiter {
            State* state;
            // An emission between construction and co_await is not lost.
            bool await_ready() const noexcept { return state->ended; }
            void await_suspend(std::coroutine_handle<> waiting) noexcept { state->waiting = waiting; }
            std::optional<Value> await_resume() { return std::move(state->value); }
        };
        return Awaiter{m_state.get()};
    }

private:
    struct State {
        QPointer<QObject> sender;
        std::coroutine_handle<> waiting;
        std::optional<Value> value;
        bool ended = false;
    };

    static void end(const std::shared_ptr<State>& state) {
        state->ended = true;
        if (state->waiting)
            postResume(state);
    }

    static void postResume(const std::shared_ptr<State>& state) {
        if (!state->sender)
            return;
        QMetaObject::invokeMethod(
            state->sender,
            [state] {
                if (const std::coroutine_handle<> waiting = std::exchange(state->waiting, {}))
                    waiting.resume();
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
    QMetaObject::Connection m_emitted;
    QTimer m_timer;
};
