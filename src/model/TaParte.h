#pragma once
// An optional part of a record kept apart from it: empty, or one shared value that a copy of the
// record shares until either is changed. Read like std::optional (`if (p)`, `p->campo`, `*p`);
// changed by assigning a whole value, `reset()`, or `editar()` (which copies a shared value
// first). Eight bytes in its record whatever the part's size: for parts that most records lack
// (a message's quote, the story it answers), whose inline room every record would pay.
// Equal when both are empty or their values are.
#include <memory>
#include <optional>
#include <utility>

template <class T> class TaParte {
public:
    TaParte() = default;
    TaParte(std::nullopt_t) {}
    TaParte(T valor) : m_d(std::make_shared<T>(std::move(valor))) {}
    TaParte(const std::optional<T> &valor)
    {
        if (valor)
            m_d = std::make_shared<T>(*valor);
    }

    TaParte &operator=(std::nullopt_t)
    {
        m_d.reset();
        return *this;
    }
    TaParte &operator=(T valor)
    {
        m_d = std::make_shared<T>(std::move(valor));
        return *this;
    }

    explicit operator bool() const { return m_d != nullptr; }
    bool has_value() const { return m_d != nullptr; }
    const T &operator*() const { return *m_d; }
    const T *operator->() const { return m_d.get(); }
    const T &value() const
    {
        if (!m_d)
            throw std::bad_optional_access();
        return *m_d;
    }
    std::optional<T> opcional() const { return m_d ? std::optional<T>(*m_d) : std::nullopt; }
    void reset() { m_d.reset(); }

    // The value to change in place (made empty-valued first when there is none).
    T &editar()
    {
        if (!m_d)
            m_d = std::make_shared<T>();
        else if (m_d.use_count() > 1)
            m_d = std::make_shared<T>(*m_d);
        return *m_d;
    }

    friend bool operator==(const TaParte &a, const TaParte &b)
    {
        return a.m_d == b.m_d || (a.m_d && b.m_d && *a.m_d == *b.m_d);
    }
    friend bool operator==(const TaParte &a, std::nullopt_t) { return !a.m_d; }

private:
    std::shared_ptr<T> m_d;
};
