/*
 * Shows one tile whose tap runs a coroutine: it awaits the company dialog, stores what comes back,
 * and calls the redraw callback only if the storing reports success.
 */
#include "shell/AddNewItem.h"

#include "core/PrefManager.h"
#include "shell/CompanyDialogWidget.h"

#include <QPointer>
#include <QVBoxLayout>

AddNewItem::AddNewItem(std::function<void()> redrawList, QWidget* parent)
    : QWidget(parent), m_redrawList(std::move(redrawList)),
      m_tile(new QPushButton(QStringLiteral("Aggiungi una nuova azienda"), this)) {
    m_tile->setObjectName(QStringLiteral("addCompanyTile"));
    m_tile->setFixedHeight(tileHeight);
    m_tile->setCursor(Qt::PointingHandCursor);
    m_tile->setFocusPolicy(Qt::NoFocus);
    m_tile->setStyleSheet(
        QStringLiteral("QPushButton { background: rgba(0, 0, 0, 31); color: white; border: none;"
                       " border-radius: %1px; font-size: 16px; }"
                       "QPushButton:pressed { background: rgba(0, 0, 0, 60); }")
            .arg(radius));
    // The returned task is dropped, so nothing awaits the coroutine or sees its end; it goes on by
    // itself after the click.
    connect(m_tile, &QPushButton::clicked, this, [this] { static_cast<void>(addCompany()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(m_tile);
}

QCoro::Task<> AddNewItem::addCompany() {
    // The row can be destroyed while the dialog is awaited, so the guard is tested before any
    // member is touched again.
    QPointer<AddNewItem> self(this);
    const std::optional<Company> company = co_await companyDialog(this);
    if (!self || !company)
        co_return;
    if (storeCompanies(this, [&company] { return PrefManager::addCompany(*company); }))
        m_redrawList();
}
