/*
 * Fills a combo box with the warehouses read from the database and stores the one the user picks.
 * A reload shows the waiting text, then a coroutine replaces it with the list or with the text for
 * no warehouses. The generation counter ties each answer to its reload, so the widget shows only
 * the result of the latest one. A pick runs in a separate static coroutine that does not need the
 * picker to live on.
 */
#include "shell/MagazzinoPicker.h"

#include "data/Params.h"
#include "models/Magazzini.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppColors.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>

namespace {
// An empty current code counts as no choice and falls back to the default; without parameters the
// result is empty.
QString currentCode() {
    const auto params = Params::current();
    if (!params)
        return QString();
    return params->currentMagazzino.isEmpty() ? params->magazzinoDef : params->currentMagazzino;
}
} // namespace

MagazzinoPicker::MagazzinoPicker(QWidget* parent)
    : QWidget(parent), m_message(new QLabel(this)), m_combo(new QComboBox(this)) {
    setFixedHeight(boxHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_message);
    layout->addWidget(m_combo);
    m_message->setStyleSheet(QStringLiteral("color: white;"));
    m_combo->setObjectName(QStringLiteral("magazzini"));
    m_combo->setFrame(false);
    m_combo->setView(new QListView(m_combo));
    m_combo->setStyleSheet(
        QStringLiteral("QComboBox { color: white; background: transparent; border: none; padding: 0; }"
                       "QComboBox QAbstractItemView { color: white; background: %1; }")
            .arg(AppColors::primaryDark.name()));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addStretch();
    connect(m_combo, &QComboBox::activated, this, &MagazzinoPicker::choose);
    reload();
}

QString MagazzinoPicker::message() const {
    // While a parent is hidden the label is not visible either, so the combo's own hidden flag
    // still tells that the text stands in for the list.
    return m_message->isVisible() || m_combo->isHidden() ? m_message->text() : QString();
}

void MagazzinoPicker::showMessage(const QString& text) {
    m_message->setText(text);
    m_message->show();
    m_combo->hide();
}

void MagazzinoPicker::reload() {
    showMessage(QStringLiteral("Attendere..."));
    static_cast<void>(load(++m_generation));
}

QCoro::Task<> MagazzinoPicker::load(int generation) {
    QPointer<MagazzinoPicker> self(this);
    std::optional<QList<Magazzini>> found;
    try {
        auto query = Magazzini::findModels(QStringLiteral(""));
        found = co_await std::move(query);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Warehouses not read:" << e.what();
    }
    // The picker may be gone after the wait, so self is tested before the member is read. With two
    // quick reloads, the answer of generation 1 finds m_generation at 2 and is dropped.
    if (!self || generation != m_generation)
        co_return;
    if (!found || found->isEmpty()) {
        showMessage(QStringLiteral("Nessun magazzino"));
        co_return;
    }
    m_combo->clear();
    for (const Magazzini& magazzino : *found)
        m_combo->addItem(magazzino.descrizione.isNull() ? QString() : magazzino.descrizione,
                         magazzino.codice);
    // A code not in the list gives -1, which leaves nothing selected. Setting the index from code
    // does not emit activated, so filling the list never stores a change.
    m_combo->setCurrentIndex(m_combo->findData(currentCode()));
    m_message->hide();
    m_combo->show();
}

void MagazzinoPicker::choose(int index) {
    const auto params = Params::current();
    if (!params || index < 0)
        return;
    // The code is copied out of the combo now, since a reload may clear the items while the change
    // is being stored.
    static_cast<void>(change(QPointer<QWidget>(this), params, m_combo->itemData(index).toString()));
}

QCoro::Task<> MagazzinoPicker::change(QPointer<QWidget> where, std::shared_ptr<Params> params, QString code) {
    bool failed = false;
    try {
        auto changing = params->changeCurrentMagazzino(code);
        co_await std::move(changing);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Warehouse not changed:" << e.what();
        failed = true;
    }
    if (failed)
        WidgetViewContext(where).toastError(QStringLiteral("Impossibile cambiare il magazzino"));
}
