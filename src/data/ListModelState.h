#pragma once

#include <QList>
#include <QString>
#include <memory>

// The state of a paged list: no rows yet, the rows loaded so far, or a failed fetch. States compare by
// kind, end flag and the identity of their rows.
template <typename T> class ListModelState {
public:
    enum class Kind { Uninitialized, Loaded, Error };
    using Items = QList<std::shared_ptr<T>>;

    static ListModelState uninitialized() { return ListModelState(Kind::Uninitialized, {}, false); }
    static ListModelState loaded(Items items, bool hasReachedMax) {
        return ListModelState(Kind::Loaded, std::move(items), hasReachedMax);
    }
    static ListModelState error() { return ListModelState(Kind::Error, {}, false); }

    Kind kind() const { return m_kind; }
    bool isLoaded() const { return m_kind == Kind::Loaded; }
    const Items& items() const { return m_items; }
    Items& items() { return m_items; }
    // No further page exists.
    bool hasReachedMax() const { return m_hasReachedMax; }

    ListModelState copyWith(bool hasReachedMax) const { return loaded(m_items, hasReachedMax); }

    bool operator==(const ListModelState&) const = default;

    QString toString() const {
        switch (m_kind) {
        case Kind::Loaded:
            return QStringLiteral("ListModelLoaded { items: %1, hasReachedMax: %2 }")
                .arg(m_items.size())
                .arg(m_hasReachedMax ? QStringLiteral("true") : QStringLiteral("false"));
        case Kind::Error:
            return QStringLiteral("Error");
        case Kind::Uninitialized:
            break;
        }
        return QStringLiteral("Uninitialized");
    }

private:
    ListModelState(Kind kind, Items items, bool hasReachedMax)
        : m_kind(kind), m_items(std::move(items)), m_hasReachedMax(hasReachedMax) {}

    Kind m_kind;
    Items m_items;
    bool m_hasReachedMax;
};
