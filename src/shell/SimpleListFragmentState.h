/*
 * Fills in the hooks of BaseFragmentStateList for one model type. What differs between tables
 * comes in as a title and two functions, so a new table needs no subclass. createModelsBloc hands
 * the view's filters to the first function, and buildItem makes a row from a record and asks the
 * second for its trailing widget.
 */
#pragma once

#include "shell/BaseFragmentStateList.h"
#include "shell/OverlayRoute.h"
#include "widgets/InkWell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <any>
#include <functional>

// The list screen of one lookup table: its title, its list model and, for some tables, a value at the
// right of each row. In select mode a tap on a row closes the selection page with that record.
template <typename T> class SimpleListFragmentState : public BaseFragmentStateList<T> {
public:
    static constexpr int rowHeight = 40;
    static constexpr int rowTextPixelSize = 18;

    using BlocFactory = std::function<std::unique_ptr<ListModelBloc<T>>(QVariantMap additiveFilters)>;
    using TrailingBuilder = std::function<QWidget*(const T&)>;

    SimpleListFragmentState(BaseListFragment view, QString title, BlocFactory createBloc,
                            TrailingBuilder buildTrailing = {}, QWidget* parent = nullptr)
        : BaseFragmentStateList<T>(view, parent), m_title(std::move(title)),
          m_createBloc(std::move(createBloc)), m_buildTrailing(std::move(buildTrailing)) {}

    QString titleText() const override { return m_title; }

protected:
    std::unique_ptr<ListModelBloc<T>> createModelsBloc() override {
        // A view without filters is passed on as an empty map, so the factory has no missing value
        // to handle.
        return m_createBloc(this->view().additiveFilters.value_or(QVariantMap()));
    }

    QWidget* buildItem(const T& item) override {
        auto* row = new InkWell;
        row->setObjectName(QStringLiteral("simpleListRow"));
        row->setFixedHeight(rowHeight);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(16, 0, 16, 0);
        auto* text = new QLabel(rowText(item));
        text->setObjectName(QStringLiteral("rowText"));
        QFont font = text->font();
        font.setPixelSize(rowTextPixelSize);
        text->setFont(font);
        layout->addWidget(text, 1, Qt::AlignVCenter);
        // Both a missing builder and a null result for this record leave the row with its text
        // alone, which stretches over the free width.
        if (QWidget* trailing = m_buildTrailing ? m_buildTrailing(item) : nullptr)
            layout->addWidget(trailing, 0, Qt::AlignVCenter);
        // The record is captured by copy, since the tap comes long after the reference given to
        // buildItem may have ended. The std::any holds exactly a T, so the receiver must cast to
        // that type. Outside select mode the tap has no effect here.
        QObject::connect(row, &InkWell::tapped, this, [this, item] {
            if (this->isForSelect())
                OverlayRoute::pop(this, std::any(item));
        });
        return row;
    }

private:
    // Decided at compile time: toString() wins where a const record has it, else descrizione is
    // shown. A model with neither does not compile.
    static QString rowText(const T& item) {
        if constexpr (requires { item.toString(); })
            return item.toString();
        else
            return item.descrizione;
    }

    QString m_title;
    BlocFactory m_createBloc;
    TrailingBuilder m_buildTrailing;
};
