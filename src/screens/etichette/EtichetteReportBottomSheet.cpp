/*
 * Shows the label report in use and lets a tap choose another. select() only stores the chosen id
 * in the preferences and leaves the text alone; the SettingsChanged subscription calls load(),
 * which looks the report up and writes its description.
 */
#include "screens/etichette/EtichetteReportBottomSheet.h"

#include "core/AppEvents.h"
#include "core/PrefManager.h"
#include "models/Reports.h"
#include "shell/WidgetViewContext.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

EtichetteReportBottomSheet::EtichetteReportBottomSheet(QWidget* parent)
    : InkWell(parent), m_descrizione(new QLabel) {
    setObjectName(QStringLiteral("etichetteReport"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Modello di stampa"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 16px;"));
    column->addWidget(title);
    m_descrizione->setObjectName(QStringLiteral("reportDescrizione"));
    m_descrizione->setAlignment(Qt::AlignCenter);
    m_descrizione->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(descrizioneColor.name()));
    column->addWidget(m_descrizione);
    connect(this, &InkWell::tapped, this, [this] { select(); });
    m_settingsChanged = eventbus().listen<SettingsChanged>(this, [this](const SettingsChanged&) { load(); });
    // The first reading is started here, as no event announces the value already stored.
    load();
}

QCoro::Task<> EtichetteReportBottomSheet::load() {
    QPointer<EtichetteReportBottomSheet> self(this);
    std::optional<Reports> report;
    // A failed reading is only logged. The report then stays empty and the entry shows "Default",
    // just as when no report has the stored id.
    try {
        auto reading = Reports::findById(PrefManager::articoliPrintLabelsReportId());
        report = co_await std::move(reading);
    } catch (const std::exception& error) {
        qWarning("Modello di stampa delle etichette non letto: %s", error.what());
    }
    if (self)
        m_descrizione->setText(report ? report->descrizione : QStringLiteral("Default"));
}

QCoro::Task<> EtichetteReportBottomSheet::select() {
    QPointer<EtichetteReportBottomSheet> self(this);
    WidgetViewContext context(this);
    auto selecting = Reports::showSelect(context);
    const std::optional<Reports> report = co_await std::move(selecting);
    // A cancelled selection keeps the current preference. A chosen report without an id is stored
    // as 0.
    if (self && report)
        PrefManager::changeArticoliPrintLabelsReportId(static_cast<int>(report->id.value_or(0)));
}
