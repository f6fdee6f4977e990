#pragma once

#include "core/EventBus.h"
#include "core/OVDateTime.h"
#include "models/VerificheDocDetail.h"
#include "models/VerificheDocLotti.h"
#include "widgets/BarcodeScanRouter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class BarcodeSearchTextField;
class QScrollArea;
class QVBoxLayout;
class VerificheDocLottiItemWidget;

// The lots or serials of one verification line in its row editor: the expected ones and those found,
// each scanned code counting one more of its lot, with the counted quantity and expiry corrected by a
// tap and lots not expected removed by a swipe. Every change is saved at once and announced with
// ChangedVerificaDocLottiEvent.
class VerificheDocLottiWidget : public QWidget {
    Q_OBJECT
public:
    VerificheDocLottiWidget(std::shared_ptr<VerificheDocDetail> line, QString lottoTipo, QString initialCode,
                            std::optional<OVDateTime> initialScadenza, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QList<VerificheDocLotti>& lotti() const { return m_lotti; }
    BarcodeSearchTextField* scanBar() const { return m_scanBar; }
    // The rows shown, top to bottom.
    QList<VerificheDocLottiItemWidget*> rows() const;

    // A code from the scanner or the scan bar: counted as a lot or serial code.
    void onBarcodeScanned(const QString& code);

private:
    QCoro::Task<> load(bool initial);
    void reloadList();
    QCoro::Task<> scanned(QString code);
    QCoro::Task<> addOrEditFromBarcode(QString code, std::optional<OVDateTime> scadenza);
    // Refuses a code whose lot is unknown or whose article is not in the verification.
    static QCoro::Task<> validateLotto(QString code, QString guidVer);
    QCoro::Task<> addOrEditItem(VerificheDocLotti lotto);
    QCoro::Task<> removeLotto(QString guid);
    // After a lot came or went: the line's totals again, the list redrawn, the change announced.
    QCoro::Task<> lineTotalsChanged();
    // After a lot changed in place: its loaded copy follows, the list is redrawn, the change announced.
    void showChanged(const VerificheDocLotti& lotto);
    QCoro::Task<> tapQuantita(QString guid);
    QCoro::Task<> tapScadenza(QString guid);
    QCoro::Task<> showError(QString message);
    std::optional<VerificheDocLotti> loadedLotto(const QString& guid) const;
    int itemIndex(const QString& guid) const;
    int itemIndexByLotto(const QString& codice) const;
    void redraw();
    QWidget* buildRow(const VerificheDocLotti& lotto);

    std::shared_ptr<VerificheDocDetail> m_line;
    QString m_lottoTipo;
    QString m_initialCode;
    std::optional<OVDateTime> m_initialScadenza;
    QList<VerificheDocLotti> m_lotti;
    bool m_loading = true;
    int m_loadGeneration = 0;
    QWidget* m_waiting;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rows = nullptr;
    BarcodeSearchTextField* m_scanBar;
    BarcodeScanRouter::Subscription m_scan;
    EventSubscription m_changedDetail;
};
