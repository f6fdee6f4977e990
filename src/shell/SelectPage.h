#pragma once

#include "core/SelectionType.h"
#include "shell/ScaffoldPage.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <any>

// The selection page: the list of a selection type in a sheet over the current page. A list in select
// mode closes the sheet with the row tapped; the sheet gives nothing when the user dismisses it.
class SelectPage : public ScaffoldPage {
    Q_OBJECT
public:
    SelectPage(SelectionType type, QVariantMap additiveFilters, bool isForSelect, QWidget* parent = nullptr);

    // Slides the page up over the window of `context`; the value the list closed it with, or an empty one.
    static QCoro::Task<std::any> push(QWidget* context, SelectionType type, QVariantMap additiveFilters = {},
                                      bool isForSelect = true);

    SelectionType type() const { return m_type; }
    QWidget* fragment() const { return m_fragment; }

private:
    QWidget* _buildFragment();

    SelectionType m_type;
    QVariantMap m_additiveFilters;
    bool m_isForSelect;
    QWidget* m_fragment;
};
