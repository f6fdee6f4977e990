#pragma once

#include <QDebug>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// A memo for a screen that rebuilds its view often: a part wrapped in fragment() is built again
// only when its keys differ from those of the previous build at the same place; otherwise the part
// built last time comes back unchanged. Fragments are matched by call order, level by level, and
// may nest; a nested fragment's keys must be among its outer fragment's keys.
// The owner calls resetCursor() before each build (new dependencies, new configuration, redraw).
// V must be printable to QDebug: the error for wrongly nested keys shows it.
template <typename V> class Fragments {
public:
    using Keys = QVariantList;
    using Builder = std::function<V(const std::optional<V>& previous, const Keys& previousKeys)>;

    V fragment(const Keys& keys, const Builder& builder) {
        Level& level = *m_current;
        const bool existed = level.cursor < level.children.size();
        if (!existed)
            level.children.push_back(std::make_unique<Node>(keys));
        Node& node = *level.children[level.cursor];
        if (&level != &m_root)
            checkNested(keys, static_cast<const Node&>(level));

        if (!existed || !node.value || !sameKeys(node.keys, keys))
            build(level, node, keys, builder);
        node.cursor = 0;
        ++level.cursor;
        return *node.value;
    }

    void resetCursor() { m_root.cursor = 0; }

private:
    struct Node;
    struct Level {
        std::vector<std::unique_ptr<Node>> children;
        std::size_t cursor = 0;
    };
    struct Node : Level {
        explicit Node(Keys keys) : keys(std::move(keys)) {}
        Keys keys;
        std::optional<V> value;
    };

    // A builder that throws leaves the node as it was, so the next build tries again.
    void build(Level& level, Node& node, const Keys& keys, const Builder& builder) {
        const Keys previousKeys = node.keys;
        node.keys = keys;
        m_current = &node;
        try {
            node.value = builder(node.value, previousKeys);
        } catch (...) {
            node.keys = previousKeys;
            m_current = &level;
            throw;
        }
        m_current = &level;
    }

    static bool sameKeys(const Keys& a, const Keys& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }

    static void checkNested(const Keys& keys, const Node& outer) {
        for (const QVariant& key : keys)
            if (!outer.keys.contains(key))
                throw std::logic_error(
                    QStringLiteral("Fragment's keys must be a subset of its outer fragment's "
                                   "keys.\nReceived keys: %1, outer %2 fragment's keys: %3.")
                        .arg(keysText(keys), valueText(outer.value), keysText(outer.keys))
                        .toStdString());
    }

    static QString keysText(const Keys& keys) {
        QStringList parts;
        for (const QVariant& key : keys)
            parts << keyText(key);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }

    static QString keyText(const QVariant& key) {
        if (key.isNull())
            return QStringLiteral("null");
        if (key.typeId() == QMetaType::QVariantList)
            return keysText(key.toList());
        return key.toString();
    }

    static QString valueText(const std::optional<V>& value) {
        if (!value)
            return QStringLiteral("initalizing");
        QString text;
        QDebug(&text).noquote().nospace() << *value;
        return text;
    }

    Level m_root;
    Level* m_current = &m_root;
};
