#pragma once

#include "shell/BaseFragmentStateList.h"

#include <QFrame>

// A list frame whose rows are followed by a totals entry when there are two or more of them, and whose
// last row is closed by a black line 2 px high.
template <typename T> class TotalsListState : public BaseFragmentStateList<T> {
public:
    using Items = typename BaseFragmentStateList<T>::Items;
    using BaseFragmentStateList<T>::BaseFragmentStateList;

protected:
    // The totals entry of the rows.
    virtual T totalsOf(const QList<T>& rows) const = 0;

    QWidget* buildList(const Items& items, bool hasReachedMax) override {
        m_lastRow = items.isEmpty() ? nullptr : items.last().get();
        m_totalsRow = nullptr;
        Items shown = items;
        if (items.size() >= 2) {
            QList<T> rows;
            for (const auto& item : items)
                rows << *item;
            shown << std::make_shared<T>(totalsOf(rows));
            m_totalsRow = shown.last().get();
        }
        return BaseFragmentStateList<T>::buildList(shown, hasReachedMax);
    }

    bool isTotalsEntry(const T& item) const { return &item == m_totalsRow; }

    QWidget* buildSeparator(const T& item) override {
        if (&item != m_lastRow)
            return nullptr;
        auto* line = new QFrame;
        line->setObjectName(QStringLiteral("lastRowLine"));
        line->setFixedHeight(2);
        line->setStyleSheet(QStringLiteral("background: black;"));
        return line;
    }

private:
    const T* m_lastRow = nullptr;
    const T* m_totalsRow = nullptr;
};
