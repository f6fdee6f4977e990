#pragma once

#include "core/EventBus.h"
#include "models/VerificheDocDetail.h"
#include "shell/FullScreenDialogPage.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

class NumericPad;
class QLabel;
class QLineEdit;
class TextNotifier;
class VerificheDocLottiWidget;

// The page on which what was found for one verification line is recorded: the quantity typed on the
// field or the pad, or, for an article with lots or serials, the lots scanned on the embedded lots page
// (the counted quantity then follows their sum). A serial line can also generate a run of serials.
class VerificheDocEditRowDialog : public FullScreenDialogPage {
    Q_OBJECT
public:
    explicit VerificheDocEditRowDialog(std::shared_ptr<VerificheDocDetail> line, QWidget* parent = nullptr);

    // The line as edited when confirmed (a line with lots always comes back: back confirms it), none when
    // a line without lots was left without confirming.
    static QCoro::Task<std::optional<VerificheDocDetail>> show(QWidget* context, VerificheDocDetail line);

    // How many serials are still missing, at most what the generator's count field holds: none when
    // nothing is.
    static std::optional<int> proposedSerials(const VerificheDocDetail& line);

    bool withLotti() const { return m_withLotti; }
    const VerificheDocDetail& line() const { return *m_line; }
    QLineEdit* quantitaField() const { return m_field; }
    NumericPad* pad() const { return m_pad; }
    QLabel* qtaRilevataLabel() const { return m_qtaRilevata; }
    VerificheDocLottiWidget* lottiWidget() const { return m_lotti; }
    // The typed quantity: "," as the decimal sign, empty or unreadable as 0.
    double quantita() const;

    void confirm();
    void clearLotti();
    void openSerialGenerator();

private:
    QWidget* buildBodyNoLotti();
    QWidget* buildBodyLotti(const QString& pendingCode, const std::optional<OVDateTime>& pendingScadenza);
    QWidget* quantitaCell(const QString& text) const;
    void linkValue();
    QCoro::Task<> validateAndClose();
    QCoro::Task<> recalcQuantitaLotti();
    QCoro::Task<> askClearLotti();
    QCoro::Task<> generateSeriali(QString first, int count);

    std::shared_ptr<VerificheDocDetail> m_line;
    bool m_withLotti;
    TextNotifier* m_value;
    QLineEdit* m_field = nullptr;
    NumericPad* m_pad = nullptr;
    QLabel* m_qtaRilevata = nullptr;
    VerificheDocLottiWidget* m_lotti = nullptr;
    EventSubscription m_changedLotti;
};
