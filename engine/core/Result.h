#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why a Result holds no value: a message for the caller's own log line.
struct Failure {
    std::string message;
};

// A value, or the message of why there is none. Bad data (a book, a bundle, a file) travels as a
// Result from where it is found to the boundary that logs it:
//     Result<Texture> image = ImageCodec::Decode(name, bytes);
//     if (!image) { Log::Error("Picture {0}: {1}", name, image.error()); return; }
//     use(*image);
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    // The value; asking a failed Result for it is a programmer's mistake.
    T& value() & {
        assert(ok() && "Result::value() on a failure: test the Result first");
        return std::get<T>(m_state);
    }
    const T& value() const& {
        assert(ok() && "Result::value() on a failure: test the Result first");
        return std::get<T>(m_state);
    }
    T&& value() && {
        assert(ok() && "Result::value() on a failure: test the Result first");
        return std::get<T>(std::move(m_state));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T value_or(T fallback) const& { return ok() ? std::get<T>(m_state) : std::move(fallback); }

    // The message of a failure; empty for a value.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<Failure>(m_state).message;
    }

private:
    std::variant<T, Failure> m_state;
};

// Success without a value, or the message of why not.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure.message)) {}

    bool ok() const { return !m_failure; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const {
        static const std::string none;
        return m_failure ? *m_failure : none;
    }

private:
    std::optional<std::string> m_failure;
};

} // namespace engine
