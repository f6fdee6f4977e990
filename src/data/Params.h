#pragma once

#include "core/Company.h"
#include "core/CustomerVariants.h"
#include "core/OVDateTime.h"
#include "data/Permissions.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// This device's row of the server parameters of a company, with the user's rights. The server sends
// it with the data download; the device never writes it back. The current instance exists while a
// company is open, and opening it is what makes a chosen company usable.
class Params {
public:
    QString uniqueId; // the device id of the row
    QString pin;
    QString permissions; // JSON text of the user's rights, parsed into `rights`
    qint64 postazione = 0;
    qint64 utente = 0;
    QString sede = QStringLiteral("");
    QString puntoCassa = QStringLiteral("");
    QString agente;
    QString agenteName;
    QString targa;
    QString aziendaName = QStringLiteral("");
    QString clienteFornitoreKey; // "C" or "F" and the party code, for a device bound to one party
    QString listinoDef;
    QString magazzinoDef;
    int decQuantita = 0;
    int decPrezziNetti = 3;
    int decPrezziLordi = 2;
    int decTotali = 2;
    bool canEditPrezzi = false;
    bool canEditSconti = false;
    QString fidoTipo = QStringLiteral("N");
    bool fidoIncludePrev = false;
    qint64 syncVersion = 0;
    std::optional<OVDateTime> updateData;
    QString ivaSpeseI_C, ivaSpeseT_C, ivaSpeseV_C;
    QString ivaSpeseI_F, ivaSpeseT_F, ivaSpeseV_F;
    QString cassa1, cassa2, cassa3, cassa4, cassa5, cassa6, cassaAbbuoni;
    QString cassa1Name, cassa2Name, cassa3Name, cassa4Name, cassa5Name, cassa6Name;
    QString cassa1Pagamento, cassa2Pagamento, cassa3Pagamento, cassa4Pagamento, cassa5Pagamento,
        cassa6Pagamento;
    QString sospesiPagamento;
    qint64 tender1 = 0, tender2 = 0, tender3 = 0, tender4 = 0, tender5 = 0, tender6 = 0;
    qint64 tenderAbbuoni = 0, tenderSospesi = 0;
    bool documentiCheckNumExtra = false;
    qint64 printESCPOS_FontA = 16;
    qint64 printESCPOS_FontB = 16;
    QString printDoc_Header = QStringLiteral("");
    QString printDoc_Subheader = QStringLiteral("");
    QString printDoc_Footer = QStringLiteral("");
    QString printEstrattoConto_Footer = QStringLiteral("");
    bool printDoc_SaldoContabile = false;
    bool gestioneLotti = false;
    bool gestioneTaglieColori = false;
    bool gestioneTaglieColoriAdv = false;
    bool gestioneConfezioni = false;
    bool offlineImages = false;
    bool contabilitaDDT = false;
    bool hideArtNoPrezzo = false;
    bool isGuest = false;
    bool verificheDoc_SortByPosition = false;
    bool flagStampaPrezziDT = false;
    QString matricola; // installation code of the customer's server
    QString priorityPrice = QStringLiteral("C");
    QString shippyProToken;
    QString showSaldiCF = QStringLiteral("N");
    QString articoliUMDef;
    QString articoliIVADef;

    Permissions rights;
    // The warehouse chosen as current; null when the default warehouse applies.
    QString currentMagazzino;

    // The parameters of the open company, or none.
    static std::shared_ptr<Params> current();

    // Makes the company (when given) the current one, starts its services and reads its parameters.
    // Gives false when this device has no usable parameters row.
    static QCoro::Task<bool> open(std::optional<Company> company);
    static QCoro::Task<bool> openParams();
    // Stops and drops everything that open() started.
    static void close();

    // What lives as long as a company's parameters (the ERP client, the image cache, the synchroniser)
    // belongs to the layers above, which register here how to start and stop it.
    struct Services {
        std::function<void()> beforeOpen;  // before the parameters are read
        std::function<void()> afterOpen;   // once they have been read
        std::function<void()> beforeClose; // before the company is dropped
        std::function<void()> afterClose;  // once it has been dropped
    };
    static void setServices(Services services);

    // Both throw DatabaseInvalidError without an open database, JsonTypeError or
    // std::invalid_argument for a row or rights text that cannot be decoded.
    static std::shared_ptr<Params> findParams(const QString& deviceId);
    // The first row that names a device.
    static std::shared_ptr<Params> findFirstParams();

    // A row of the table Params, with its rights parsed.
    static Params fromJson(const QVariantMap& row);

    // With the right to choose it: makes the warehouse current, stores it in the device-local settings
    // and announces the change. Without the right nothing happens. The caller keeps the instance alive.
    QCoro::Task<> changeCurrentMagazzino(QString code);

    bool useFixedClienteFornitore() const;
    // "N" without a bound party, else the party kind.
    QString fixedFlagCF() const;
    // The bound party's code, or the empty text.
    QString fixedClienteFornitore() const;
    bool useMargineMin() const;
    bool canDownMargineMin() const;
    bool checkCassa1() const;
    bool useFido() const;
    // The first cash register (1 to 6) whose payment is the code.
    std::optional<int> numeroCassaDaPagamento(const QString& pagamento) const;
    bool pagamentoIsFavourite(const QString& pagamento) const;

    // Rules on the current parameters; each false while none are loaded.
    static bool isValid();
    static bool canPreOrdini();
    static bool canRettificaSaldi();
    static bool canArticoliEdit();
    static bool canArticoliEtichette();
    // The right, and an article-label printer on this device.
    static bool canArticoliEtichetteEx();
    static bool forceExtra();
    static bool haveShippyProToken();
    static bool takeVerificheDocAsDraftedDoc();

    // Customer variants of the current parameters, and of this instance.
    static bool isCustomOndraq() { return isCurrentCustomer(CustomerVariants::Customer::Ondraq); }
    static bool isCustomPlovex() { return isCurrentCustomer(CustomerVariants::Customer::Plovex); }
    static bool isCustomZambrela() { return isCurrentCustomer(CustomerVariants::Customer::Zambrela); }
    static bool isCustomDunestri() { return isCurrentCustomer(CustomerVariants::Customer::Dunestri); }
    static bool isCustomMerivost() { return isCurrentCustomer(CustomerVariants::Customer::Merivost); }
    static bool isCustomQuelvaro() { return isCurrentCustomer(CustomerVariants::Customer::Quelvaro); }
    static bool isCustomNoPrezziDT() { return isCurrentCustomer(CustomerVariants::Customer::NoPrezziDT); }
    static bool isCustomNoPoweredBy() { return isCurrentCustomer(CustomerVariants::Customer::NoPoweredBy); }
    bool _isCustomOndraq() const { return isCustomer(CustomerVariants::Customer::Ondraq); }
    bool _isCustomPlovex() const { return isCustomer(CustomerVariants::Customer::Plovex); }
    bool _isCustomZambrela() const { return isCustomer(CustomerVariants::Customer::Zambrela); }
    bool _isCustomDunestri() const { return isCustomer(CustomerVariants::Customer::Dunestri); }
    bool _isCustomMerivost() const { return isCustomer(CustomerVariants::Customer::Merivost); }
    bool _isCustomQuelvaro() const { return isCustomer(CustomerVariants::Customer::Quelvaro); }

private:
    bool isCustomer(CustomerVariants::Customer customer) const;
    static bool isCurrentCustomer(CustomerVariants::Customer customer);
    static QString carryOverMagazzino();
    static void applyCarryOver(Params& params, QString magazzino);
};
