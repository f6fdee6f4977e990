#pragma once

#include "api/ApiCommandResult.h"
#include "api/CloudApiSearchByPartitaIVAResultData.h"
#include "models/ClientiFornitori.h"
#include "shell/DetailCardFragment.h"

#include <QGeoCoordinate>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class ClientiFornitoriDetails;
class ViewContext;
class QVBoxLayout;

// The card page of the party detail: every field of the party under section headers, editable cell by
// cell while the screen edits a customer, with the links that call, write to or locate the party. It
// drives the app bar while shown (edit, confirm, position, close) and confirms an edited customer to
// the ERP server.
class ClientiFornitoriSchedaFragment : public DetailCardFragment {
    Q_OBJECT
public:
    using Check = std::function<std::optional<QString>(const QString&)>;
    using Store = std::function<void(ClientiFornitori&, const QString&)>;
    using Picker = std::function<QCoro::Task<std::optional<QString>>(ViewContext&)>;
    using Change = std::function<QCoro::Task<bool>(ClientiFornitori&, QString)>;

    ClientiFornitoriSchedaFragment(BaseFragment view, ClientiFornitoriDetails& details,
                                   QWidget* parent = nullptr);

    QString titleText() const override;
    QList<QWidget*> buildActions() override;

    // The first check the party fails, as its message; none when it passes.
    static std::optional<QString> _validate(const ClientiFornitori& party);
    QCoro::Task<> _confirm() override;
    QCoro::Task<> _updateGeoLocation();

    static QString feTipoText(const QString& code);
    static QString tipoAnagraficaText(const QString& code);
    // The checks of the text dialogs: the refusal's text, none when the text passes.
    static std::optional<QString> checkCodiceFiscale(const QString& text);
    static std::optional<QString> checkGiorniInvenduto(const QString& text);
    static std::optional<QString> checkCodiceSdI(const QString& text);
    // The name padded to 80 characters and split into two lines of 40.
    static void splitRagSociale(ClientiFornitori& party, const QString& text);
    // The flag chosen, then the VAT country that follows from it.
    static void applyFlagEstero(ClientiFornitori& party, const QString& flag);
    static void fillFromRegistry(ClientiFornitori& party, const CloudApiSearchByPartitaIVAResultData& data);

    QCoro::Task<> _editRagSociale();
    QCoro::Task<> editIndirizzo();
    QCoro::Task<> editPartitaIVA();
    QCoro::Task<> editNote();
    QCoro::Task<> chooseFeTipo();
    QCoro::Task<> chooseTipoAnagrafica();
    // A text dialog whose confirmed text `store` writes into the party being edited.
    QCoro::Task<> editText(QString title, QString initial, std::optional<int> maxLength, Check check,
                           Store store);
    // A selection page, whose picked code goes through the party's change operation.
    QCoro::Task<> selectCode(Picker pick, Change change);
    void openTelefono(const QString& number);
    void openMail();
    void openMap();

protected:
    void buildCells(QVBoxLayout* column) override;

private:
    // Reads the device's position into `position`, then sends it as the party's.
    static QCoro::Task<ApiCommandResult>
    sendPosition(QString flagCF, QString codice, std::shared_ptr<std::optional<QGeoCoordinate>> position);
    // The party being edited, or none when the screen is not editing.
    std::shared_ptr<ClientiFornitori> editedParty() const;
    QCoro::Task<> lookUpPartitaIVA(std::shared_ptr<ClientiFornitori> party, QString partitaIVA);
    QCoro::Task<> choose(QString title, QStringList texts, QStringList codes,
                         QString ClientiFornitori::*field);

    void addContactCells(QVBoxLayout* column, const ClientiFornitori& party);
    void addSaldoCells(QVBoxLayout* column, const ClientiFornitori& party);
    void addFatturaElettronicaCells(QVBoxLayout* column, const ClientiFornitori& party);
    void addAltreInformazioniCells(QVBoxLayout* column, const ClientiFornitori& party);
    QWidget* buildFlagEstero(const ClientiFornitori& party);

    ClientiFornitoriDetails& m_details;
};
