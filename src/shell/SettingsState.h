#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class PreferenceInfoText;
class QuickTapCounter;
class QVBoxLayout;

// The body of the settings page: the open company, the version, this device's printers and scanner,
// the document counters and the time of the last data update, each row drawn from the preferences and
// the parameters again after every change made here. Two hidden gestures: five quick taps on
// "Azienda", with the right, ask to erase the off-the-books data on the ERP server; three quick taps
// on "Data aggiornamento" send a zipped copy of the company database to the cloud backup.
class SettingsState : public QWidget {
    Q_OBJECT
public:
    static constexpr int companyTaps = 5;
    static constexpr int dateTaps = 3;

    explicit SettingsState(QWidget* parent = nullptr);

    // Draws the rows again from the current preferences and parameters.
    void refresh();

    // The row of that title, or null when there is none.
    PreferenceInfoText* row(const QString& title) const;
    // The titles of the rows and sections shown, in order; dividers read "-".
    QStringList shownTitles() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PreferenceInfoText* addRow(const QString& title, std::function<void()> action = {});
    void addSection(const QString& title);
    void addDivider();

    QCoro::Task<> choosePrinter();
    QCoro::Task<> choosePrinterScontrini();
    QCoro::Task<> choosePrinterLabelArticoli();
    QCoro::Task<> choosePrinterLabelDocumenti();
    QCoro::Task<> chooseBarcodeScanner();
    QCoro::Task<> showProgressivi();
    void openMakerPage();

    void companyTap();
    QCoro::Task<> deleteExtra();
    QCoro::Task<> dateTap();
    // A plain toast that takes the place of the ones showing.
    void replacingToast(const QString& text);

    QVBoxLayout* m_list;
    QuickTapCounter* m_companyTaps;
    QuickTapCounter* m_dateTaps;
    PreferenceInfoText* m_azienda;
    PreferenceInfoText* m_versione;
    PreferenceInfoText* m_stampante;
    PreferenceInfoText* m_stampanteScontrini;
    PreferenceInfoText* m_stampanteEtichetteArticoli;
    PreferenceInfoText* m_stampanteEtichetteSpedizioni;
    PreferenceInfoText* m_scanner;
    PreferenceInfoText* m_dataAggiornamento;
    PreferenceInfoText* m_maker;
};
