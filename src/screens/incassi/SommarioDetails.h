#pragma once

#include "models/IncassiPagamenti.h"
#include "models/Scadenze.h"
#include "shell/BaseFragmentStateList.h"

#include <QColor>
#include <QPointer>
#include <optional>

// The detail of one cash-in or payment recorded on the device: the open items it settled, as rows of the
// account statement each showing what the record settled on it, and a button that prints its receipt again on
// the Bluetooth printer. While it waits to be sent with a reason (this device keeps it back, or the server
// refused it), the reason shows in red above the rows. It changes nothing.
class SommarioDetails : public BaseFragmentStateList<Scadenze> {
    Q_OBJECT
public:
    // The detail host's kind of a cash-in or payment.
    static constexpr int detailKind = 5;
    static inline const QString printError = QStringLiteral("Si è verificato un errore");
    static inline const QColor refusalColor = QColor::fromRgba(0xFFF44336);

    SommarioDetails(BaseListFragment view, IncassiPagamenti record, QWidget* parent = nullptr);

    const IncassiPagamenti& record() const { return m_record; }

    QString titleText() const override { return m_record.descrizioneOperazione(); }
    QString subtitleText() const override;
    bool backIcon() const override { return true; }
    bool searchIcon() const override { return false; }
    QList<QWidget*> buildActions() override;

    QCoro::Task<> printRicevuta();

protected:
    // Reads why the record waits to be sent.
    QCoro::Task<bool> loadData() override;
    QWidget* buildHasData() override;
    std::unique_ptr<ListModelBloc<Scadenze>> createModelsBloc() override;
    QWidget* buildItem(const Scadenze& item) override;

private:
    IncassiPagamenti m_record;
    std::optional<QString> m_refusal;
    QPointer<QWidget> m_page;
};
