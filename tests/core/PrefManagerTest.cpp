/*
 * Checks the stored preferences: defaults, the key and form of each written value, the change
 * notices, and the list of companies with their databases. Tests reach the store from two sides,
 * through PrefManager and through raw reads and writes, so that a wrong key can't hide behind a
 * getter and setter that agree. The store must be initialized before PrefManager can write to it.
 * Change notices are counted by settledChanges(), which also starts the count again, so tests call
 * it after their setup and then count their own writes.
 */
#include "core/PrefManager.h"
#include "PreferencesFixture.h"
#include "data/OVMDatabase.h"
#include "support/ScriptedViewContext.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Compared in full with the exception text, so a change of wording in PrefManager has to be made
// here too.
const QString notInitialized =
    QStringLiteral("Preferences not initialized, please call \"initialize\" method.");

// The name is set once more after construction to keep its case. A Company built with "Beta" comes
// back from the list as "beta", while named("Alfa") stays "Alfa", which the tests on case need.
Company named(const QString& name, std::optional<QString> host = std::nullopt) {
    Company company(name, std::move(host), std::nullopt, std::nullopt);
    company.name = name;
    return company;
}

// Keeps the order and the duplicates of the list, since tests check both.
QStringList names(const QList<Company>& companies) {
    QStringList result;
    for (const Company& company : companies)
        result << company.name;
    return result;
}

// Creates empty files, enough for tests that look at names alone. ASSERT_TRUE needs a function
// returning void, and on failure it leaves this helper but not the test that called it.
void touchDatabaseFiles(const QStringList& fileNames) {
    QDir().mkpath(OVMDatabase::dbPath());
    for (const QString& fileName : fileNames) {
        QFile file(QDir(OVMDatabase::dbPath()).filePath(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

// Sorted by name, so the result can be compared with a fixed list.
QStringList databaseFiles() {
    return QDir(OVMDatabase::dbPath()).entryList(QDir::Files, QDir::Name);
}

// Returns the message of a standard exception, or an empty text when the call ends normally. Other
// exception types pass through and fail the test.
template <typename Call> QString thrownText(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

class PrefManagerTest : public PreferencesFixture {
protected:
    // A device id is stored, so selecting a company touches neither the database nor the store.
    void initializeWithDeviceId() {
        storeRawPreference("deviceId", "DEVICE-1");
        PrefManager::initialize();
        settledChanges();
    }
    // Selects without hosts, so no tunnel is asked for, and then uses up the notices so that a
    // test counts what it does afterwards.
    void select(const QString& name) {
        EXPECT_EQ(QCoro::waitFor(failureOf(PrefManager::selectCompany(named(name)))), "");
        settledChanges();
    }
};
} // namespace

TEST_F(PrefManagerTest, FreshStoreReadsTheDefaults) {
    PrefManager::initialize();
    EXPECT_EQ(PrefManager::printer(), PrinterType::NONE);
    EXPECT_EQ(PrefManager::printerScontrini(), PrinterScontriniType::NONE);
    EXPECT_EQ(PrefManager::printerLabelDocumenti(), PrinterLabelDocumentiType::none);
    EXPECT_EQ(PrefManager::printerLabelArticoli(), PrinterLabelArticoliType::none);
    EXPECT_EQ(PrefManager::barcodeScanner(), BarcodeScannerType::none);
    EXPECT_EQ(PrefManager::articoliLayoutType(), LayoutType::list);
    EXPECT_TRUE(PrefManager::firstRun());
    EXPECT_TRUE(PrefManager::articoliFilterInventarioMerci());
    EXPECT_TRUE(PrefManager::clientiFornitoriFilterTipoAnagraficaNormale());
    EXPECT_FALSE(PrefManager::articoliFilterSoloDisponibili());
    EXPECT_FALSE(PrefManager::articoliFilterInventarioServizi());
    EXPECT_FALSE(PrefManager::clientiFornitoriFilterTipoAnagraficaLead());
    // The argument is the fallback for a value not stored, so the same call gives both answers on
    // a fresh store.
    EXPECT_TRUE(PrefManager::prezziLordi(true)) << "the default follows the parameters";
    EXPECT_FALSE(PrefManager::prezziLordi(false));
    // 0 means that no report is chosen.
    EXPECT_EQ(PrefManager::articoliPrintLabelsReportId(), 0);
    // Initializing makes no device id; that happens when a company is selected. The device token,
    // in contrast, is made at once.
    EXPECT_EQ(PrefManager::deviceId(), "");
    EXPECT_FALSE(PrefManager::haveDeviceId());
    EXPECT_EQ(PrefManager::printerDescription(), "Nessuna stampante");
    EXPECT_EQ(PrefManager::barcodeScannerDescription(), "Nessuno scanner");
    // A list that was never stored reads as empty and is no error.
    EXPECT_TRUE(PrefManager::fetchCompanies().isEmpty());
}

TEST_F(PrefManagerTest, BeforeInitializeReadsGiveDefaultsAndNothingIsStored) {
    EXPECT_TRUE(PrefManager::firstRun());
    EXPECT_FALSE(PrefManager::deviceToken().has_value());
    // Before initialize(), the simple writers report false and store nothing, while the calls on
    // the company list below throw. Callers of the two groups have to handle the missing setup in
    // different ways.
    EXPECT_FALSE(PrefManager::changePrinter(PrinterType::PDF));
    EXPECT_FALSE(PrefManager::changeArticoliPrintLabelsReportId(std::nullopt));
    EXPECT_EQ(settledChanges(), 0);
    EXPECT_FALSE(rawPreference("printer").isValid());

    EXPECT_EQ(thrownText([] { PrefManager::fetchCompanies(); }), notInitialized);
    EXPECT_EQ(thrownText([] { PrefManager::addCompany(named("alfa")); }), notInitialized);
    EXPECT_EQ(thrownText([] { PrefManager::updateCompany(named("alfa")); }), notInitialized);
    EXPECT_EQ(thrownText([] { PrefManager::existCompany("alfa"); }), notInitialized);
    ScriptedViewContext view;
    // The missing setup reaches the caller as an exception here, although other failures of
    // removeCompany end in a toast.
    EXPECT_EQ(thrownText([&view] { PrefManager::removeCompany(view, "alfa", "alfa"); }), notInitialized);
}

TEST_F(PrefManagerTest, DeviceTokenIsMadeOnceAtTheFirstStart) {
    PrefManager::initialize();
    const QString token = PrefManager::deviceToken().value_or(QString());
    // Lowercase hexadecimal in the 8-4-4-4-12 form of a UUID, without braces.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$").match(token).hasMatch())
        << token.toStdString();
    EXPECT_EQ(rawPreference("deviceToken").toString(), token);

    // Resetting and initializing again acts as a new start of the program on the same store, so
    // the token has to come from there.
    PrefManager::resetForTests();
    PrefManager::initialize();
    EXPECT_EQ(PrefManager::deviceToken(), token);

    PrefManager::resetForTests();
    storeRawPreference("deviceToken", "  ");
    PrefManager::initialize();
    // The blank fallback makes a missing token fail as well, since it trims to an empty text.
    EXPECT_NE(PrefManager::deviceToken().value_or("  ").trimmed(), "") << "a blank token is replaced";
}

TEST_F(PrefManagerTest, ChoicesOutsideTheirEnumerationReadAsTheFirstMember) {
    // The function returning int lets one table hold getters of different enumerations. Stored 4
    // is still a printer type, but 7, -1 and the text "PDF" are not and read as 0, so a bad value
    // in the store falls back instead of producing an invalid enumerator.
    const std::vector<std::tuple<QString, QVariant, std::function<int()>, int>> cases{
        {"printer", 4, [] { return int(PrefManager::printer()); }, 4},
        {"printer", 7, [] { return int(PrefManager::printer()); }, 0},
        {"printer", -1, [] { return int(PrefManager::printer()); }, 0},
        {"printer", "PDF", [] { return int(PrefManager::printer()); }, 0},
        {"printerScontrini", 2, [] { return int(PrefManager::printerScontrini()); }, 0},
        {"printerLabel", 1, [] { return int(PrefManager::printerLabelDocumenti()); }, 1},
        {"printerLabel", 2, [] { return int(PrefManager::printerLabelDocumenti()); }, 0},
        {"printerLabelArticoli", 3, [] { return int(PrefManager::printerLabelArticoli()); }, 0},
        {"barcodeScanner", 9, [] { return int(PrefManager::barcodeScanner()); }, 0},
        {"barcodeScanner", 3, [] { return int(PrefManager::barcodeScanner()); }, 3},
        {"articoliLayoutType", 3, [] { return int(PrefManager::articoliLayoutType()); }, 0},
    };
    PrefManager::initialize();
    for (const auto& [key, stored, read, expected] : cases) {
        SCOPED_TRACE((key + "=" + stored.toString()).toStdString());
        // Written after initialize() and still seen by the getter, so these choices are read from
        // the store at the time of the call.
        storeRawPreference(key, stored);
        EXPECT_EQ(read(), expected);
    }
}

// A plain TEST, as the text form needs no store.
TEST(PreferenceChoices, TextFormIsTheEnumerationAndMemberName) {
    EXPECT_EQ(choiceText(PrinterType::PDF), "PrinterType.PDF");
    EXPECT_EQ(choiceText(PrinterLabelArticoliType::orvane_pos), "PrinterLabelArticoliType.orvane_pos");
    EXPECT_EQ(choiceText(LayoutType::single), "LayoutType.single");
}

TEST_F(PrefManagerTest, EachWriterStoresUnderItsKeyAndAnnouncesTheChange) {
    // One row for a writer: the key it must use, the call, the raw value as text and a check
    // through the getter. A mismatch between key and getter shows up because both are looked at.
    struct Case {
        QString key;
        std::function<bool()> change;
        // Compared as text whatever the stored type: enumerations are kept as numbers, so PDF is
        // "2", and flags read as "true" or "false".
        QString stored;
        std::function<bool()> readBack;
    };
    // The flags are written with the opposite of their default, because a getter that ignored the
    // store would otherwise pass. Note that the key of the document label printer is the plain
    // printerLabel.
    const std::vector<Case> cases{
        {"printer", [] { return PrefManager::changePrinter(PrinterType::PDF); }, "2",
         [] {
             return PrefManager::printer() == PrinterType::PDF;
         }},
        {"printerBluetooth", [] { return PrefManager::changePrinterBluetooth("00:11:22"); }, "00:11:22",
         [] {
             return PrefManager::printerBluetooth() == "00:11:22";
         }},
        {"printerIP", [] { return PrefManager::changePrinterIP("10.0.0.7"); }, "10.0.0.7",
         [] {
             return PrefManager::printerIP() == "10.0.0.7";
         }},
        {"printerScontrini",
         [] { return PrefManager::changePrinterScontrini(PrinterScontriniType::EPSON_ETHERNET); }, "1",
         [] {
             return PrefManager::printerScontrini() == PrinterScontriniType::EPSON_ETHERNET;
         }},
        {"printerScontriniIP", [] { return PrefManager::changePrinterScontriniIP("10.0.0.8"); }, "10.0.0.8",
         [] {
             return PrefManager::printerScontriniIP() == "10.0.0.8";
         }},
        {"printerLabel",
         [] { return PrefManager::changePrinterLabelDocumenti(PrinterLabelDocumentiType::zebra_ethernet); },
         "1",
         [] {
             return PrefManager::printerLabelDocumenti() == PrinterLabelDocumentiType::zebra_ethernet;
         }},
        {"printerLabelIP", [] { return PrefManager::changePrinterLabelDocumentiIP("10.0.0.9"); }, "10.0.0.9",
         [] {
             return PrefManager::printerLabelDocumentiIP() == "10.0.0.9";
         }},
        {"printerLabelArticoliIP", [] { return PrefManager::changePrinterLabelArticoliIP("pos1:8080"); },
         "pos1:8080",
         [] {
             return PrefManager::printerLabelArticoliIP() == "pos1:8080";
         }},
        {"barcodeScanner", [] { return PrefManager::changeBarcodeScanner(BarcodeScannerType::integrated); },
         "3",
         [] {
             return PrefManager::barcodeScannerIsIntegrated();
         }},
        {"firstRun", [] { return PrefManager::changeFirstRun(); }, "false",
         [] {
             // changeFirstRun() takes no argument; it can turn the flag off but not on again.
             return !PrefManager::firstRun();
         }},
        {"prezziLordi", [] { return PrefManager::changePrezziLordi(false); }, "false",
         [] {
             // Asked with true as the fallback, so the answer false can come from the stored value
             // alone.
             return !PrefManager::prezziLordi(true);
         }},
        {"articoliFilterSoloDisponibili",
         [] { return PrefManager::changeArticoliFilterSoloDisponibili(true); }, "true",
         [] {
             return PrefManager::articoliFilterSoloDisponibili();
         }},
        {"articoliFilterSoloEsistenti", [] { return PrefManager::changeArticoliFilterSoloEsistenti(true); },
         "true",
         [] {
             return PrefManager::articoliFilterSoloEsistenti();
         }},
        {"articoliFilterEmptyList", [] { return PrefManager::changeArticoliFilterEmptyList(true); }, "true",
         [] {
             return PrefManager::articoliFilterEmptyList();
         }},
        {"articoliFilterInventarioMerci",
         [] { return PrefManager::changeArticoliFilterInventarioMerci(false); }, "false",
         [] {
             return !PrefManager::articoliFilterInventarioMerci();
         }},
        {"articoliFilterInventarioServizi",
         [] { return PrefManager::changeArticoliFilterInventarioServizi(true); }, "true",
         [] {
             return PrefManager::articoliFilterInventarioServizi();
         }},
        {"articoliFilterInventarioCosti",
         [] { return PrefManager::changeArticoliFilterInventarioCosti(true); }, "true",
         [] {
             return PrefManager::articoliFilterInventarioCosti();
         }},
    };
    PrefManager::initialize();
    // Initializing a fresh store writes a device token. Without this call that write would be
    // counted in the first row.
    settledChanges();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_TRUE(c.change());
        EXPECT_EQ(rawPreference(c.key).toString(), c.stored);
        EXPECT_TRUE(c.readBack());
        // Exactly one notice per write, and the call also clears the count for the next row.
        EXPECT_EQ(settledChanges(), 1);
    }
}

TEST_F(PrefManagerTest, PartyFiltersAreReadUnderTheirStoredKeys) {
    // Two of the keys end in a plural, Normali and Patrimoniali, while the getters use the
    // singular. Aligning the keys with the getters would lose the choices already stored. The
    // values are the opposite of the defaults, where the first flag is on and the second off.
    storeRawPreference("clientiFornitoriFilterTipoAnagraficaNormali", false);
    storeRawPreference("clientiFornitoriFilterTipoAnagraficaLead", true);
    storeRawPreference("clientiFornitoriFilterTipoAnagraficaPatrimoniali", true);
    PrefManager::initialize();
    EXPECT_FALSE(PrefManager::clientiFornitoriFilterTipoAnagraficaNormale());
    EXPECT_TRUE(PrefManager::clientiFornitoriFilterTipoAnagraficaLead());
    EXPECT_TRUE(PrefManager::clientiFornitoriFilterTipoAnagraficaPatrimoniale());
}

TEST_F(PrefManagerTest, DescriptionsNameTheChosenDevices) {
    PrefManager::initialize();
    // Both addresses are set before the loop because a description joins the chosen type with the
    // address stored for it. PDF and PrintHand show no address, though both are stored.
    PrefManager::changePrinterBluetooth("00:11:22");
    PrefManager::changePrinterIP("10.0.0.7");
    const std::vector<std::pair<PrinterType, QString>> printers{
        {PrinterType::BLUETOOTH, "Bluetooth: 00:11:22"},
        {PrinterType::PDF, "PDF"},
        {PrinterType::PRINTHAND, "PrintHand"},
        {PrinterType::EPSON_ETHERNET, "Epson Ethernet: 10.0.0.7"},
        {PrinterType::NONE, "Nessuna stampante"},
    };
    for (const auto& [type, text] : printers) {
        PrefManager::changePrinter(type);
        EXPECT_EQ(PrefManager::printerDescription(), text);
    }

    PrefManager::changePrinterScontrini(PrinterScontriniType::EPSON_ETHERNET);
    PrefManager::changePrinterScontriniIP("10.0.0.8");
    EXPECT_EQ(PrefManager::printerScontriniDescription(), "Epson Ethernet: 10.0.0.8");
    PrefManager::changePrinterLabelDocumenti(PrinterLabelDocumentiType::zebra_ethernet);
    PrefManager::changePrinterLabelDocumentiIP("10.0.0.9");
    EXPECT_EQ(PrefManager::printerLabelDocumentiDescription(), "Zebra Ethernet: 10.0.0.9");
    // The address stays stored when the type changes: Orvane POS shows pos1, Orvane Plus shows its
    // name alone.
    PrefManager::changePrinterLabelArticoliIP("pos1");
    PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_pos);
    EXPECT_EQ(PrefManager::printerLabelArticoliDescription(), "Orvane POS: pos1");
    PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_plus);
    EXPECT_EQ(PrefManager::printerLabelArticoliDescription(), "Orvane Plus");
    PrefManager::changeBarcodeScanner(BarcodeScannerType::bluetooth);
    // Written raw under its key; the description reads the scanner's name from there.
    storeRawPreference("barcodeScannerBluetooth", "SCN-1");
    EXPECT_EQ(PrefManager::barcodeScannerDescription(), "Bluetooth: SCN-1");
}

TEST_F(PrefManagerTest, CashInReceiptsPrintOnlyOnTheBluetoothPrinter) {
    PrefManager::initialize();
    PrefManager::changePrinter(PrinterType::PDF);
    // The argument tells whether the question is about receipts: false looks at the general
    // printer, true at the receipt printer, which is still unset.
    EXPECT_TRUE(PrefManager::usePrinter(false));
    EXPECT_FALSE(PrefManager::usePrinter(true)) << "no receipt printer chosen";
    // PDF is a usable printer but not enough here; the general printer has to be the Bluetooth
    // one.
    EXPECT_FALSE(PrefManager::canPrintRicevutaIncassoPagamento());
    PrefManager::changePrinter(PrinterType::BLUETOOTH);
    EXPECT_TRUE(PrefManager::canPrintRicevutaIncassoPagamento());
}

TEST_F(PrefManagerTest, LayoutChangeNotifiesTheViews) {
    PrefManager::initialize();
    int notified = 0;
    // The signal reaches the lambda during the change call itself, which is why the count is
    // checked without running the event loop.
    QObject::connect(&PrefManager::instance(), &PrefManager::articoliLayoutTypeChanged, &context,
                     [&notified] { ++notified; });
    PrefManager::changeArticoliLayoutType(LayoutType::card);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(PrefManager::articoliLayoutType(), LayoutType::card);
    EXPECT_EQ(rawPreference("articoliLayoutType").toInt(), 1);
}

TEST_F(PrefManagerTest, LabelReportIdIsKeptPerCompany) {
    initializeWithDeviceId();
    EXPECT_TRUE(PrefManager::changeArticoliPrintLabelsReportId(5));
    EXPECT_EQ(rawPreference("articoliPrintLabelsReportId").toInt(), 5) << "bare key without a company";

    select("ALFA");
    // The 5 stored without a company is not a fallback for ALFA, which starts with no report.
    EXPECT_EQ(PrefManager::articoliPrintLabelsReportId(), 0);
    EXPECT_TRUE(PrefManager::changeArticoliPrintLabelsReportId(12));
    // The company's name is added to the key after a dash, so an id chosen for one company does
    // not show up in another.
    EXPECT_EQ(rawPreference("articoliPrintLabelsReportId-ALFA").toInt(), 12);
    select("BETA");
    EXPECT_EQ(PrefManager::articoliPrintLabelsReportId(), 0);
    select("ALFA");
    EXPECT_EQ(PrefManager::articoliPrintLabelsReportId(), 12);

    // Zero removes the key instead of storing a 0. The bare key keeps its 5, because the removal
    // touches the current company's key alone.
    EXPECT_TRUE(PrefManager::changeArticoliPrintLabelsReportId(0));
    EXPECT_EQ(settledChanges(), 1) << "a removal is a change too";
    EXPECT_FALSE(rawPreference("articoliPrintLabelsReportId-ALFA").isValid());
    EXPECT_EQ(rawPreference("articoliPrintLabelsReportId").toInt(), 5);
}

TEST_F(PrefManagerTest, ChangingWhoPrintsLabelsForgetsTheChosenReport) {
    initializeWithDeviceId();
    select("ALFA");
    PrefManager::changeArticoliPrintLabelsReportId(12);
    settledChanges();

    // Choosing the type already set returns false and does nothing, so the chosen report survives.
    // A false result therefore does not have to mean a failed write.
    EXPECT_FALSE(PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::none));
    EXPECT_EQ(PrefManager::articoliPrintLabelsReportId(), 12);
    EXPECT_EQ(settledChanges(), 0);

    EXPECT_TRUE(PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_pos));
    EXPECT_EQ(PrefManager::articoliPrintLabelsReportId(), 0);
    EXPECT_EQ(rawPreference("printerLabelArticoli").toInt(), 2);
    // Two notices: one for the new printer type and one for removing the report id.
    EXPECT_EQ(settledChanges(), 2);
}

TEST_F(PrefManagerTest, RefusedWriteFiresNoSettingsChanged) {
    PrefManager::initialize();
    // Stores a known value first, so the refused write below has something it could wrongly
    // replace.
    ASSERT_TRUE(PrefManager::changePrinterIP("10.0.0.1"));
    settledChanges();

    blockPreferencesFile();
    EXPECT_FALSE(PrefManager::changePrinterIP("10.0.0.2"));
    EXPECT_FALSE(PrefManager::changeFirstRun());
    // Removing a report id that was not stored is refused in the same way as a write.
    EXPECT_FALSE(PrefManager::changeArticoliPrintLabelsReportId(std::nullopt));
    EXPECT_FALSE(PrefManager::addCompany(named("alfa")));
    EXPECT_EQ(settledChanges(), 0);
    unblockPreferencesFile();

    // Checked after the file is free again: the getter gives the old address, so the refused value
    // was not kept in memory either.
    EXPECT_EQ(PrefManager::printerIP(), "10.0.0.1");
    EXPECT_TRUE(PrefManager::firstRun());
    // A refusal has no lasting effect; the next write goes through and gives its one notice.
    EXPECT_TRUE(PrefManager::changePrinterIP("10.0.0.3"));
    EXPECT_EQ(settledChanges(), 1);
}

TEST_F(PrefManagerTest, CompaniesAreStoredInTheOrderOfAddition) {
    PrefManager::initialize();
    settledChanges();
    // Given with a capital and read back as "beta", because building a Company lowercases the
    // name.
    Company beta("Beta", QStringLiteral("srv2:4000"), QStringLiteral("192.168.1.2"), true);
    EXPECT_TRUE(PrefManager::addCompany(named("alfa")));
    EXPECT_TRUE(PrefManager::addCompany(beta));
    EXPECT_EQ(settledChanges(), 2);

    const QList<Company> companies = PrefManager::fetchCompanies();
    EXPECT_EQ(names(companies), (QStringList{"alfa", "beta"}));
    // Compares the whole entry, so hosts and the tunnel flag have to survive the store as well as
    // the name.
    EXPECT_EQ(companies[1].toJson(), beta.toJson());
    // The list is kept as JSON text under one key, an object with the companies in its items
    // array.
    const QJsonObject stored =
        QJsonDocument::fromJson(rawPreference("companies_list").toString().toUtf8()).object();
    EXPECT_EQ(stored.value("items").toArray().size(), 2);
}

TEST_F(PrefManagerTest, ExistCompanyIgnoresCaseAndSurroundingBlanks) {
    PrefManager::initialize();
    PrefManager::addCompany(named("Alfa"));
    // The whole name has to match, so "alf" does not find "Alfa", and a blank name finds nothing.
    const std::vector<std::pair<QString, bool>> cases{
        {"  alfa ", true}, {"ALFA", true}, {"alf", false}, {"", false}, {"   ", false}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PrefManager::existCompany(name), expected) << name.toStdString();
}

TEST_F(PrefManagerTest, UpdateCompanyReplacesTheEntryOfTheSameName) {
    PrefManager::initialize();
    // Updating does not create the list: without one the call returns false and the key stays
    // absent.
    EXPECT_FALSE(PrefManager::updateCompany(named("alfa"))) << "no list stored yet";
    EXPECT_FALSE(rawPreference("companies_list").isValid());

    PrefManager::addCompany(named("alfa", QStringLiteral("srv1")));
    PrefManager::addCompany(named("beta"));
    // The entry is found by its name, and the new one takes its place at the same position, here
    // the first.
    Company changed = named("alfa", QStringLiteral("srv1"));
    changed.tunnel2 = true;
    EXPECT_TRUE(PrefManager::updateCompany(changed));
    EXPECT_EQ(PrefManager::fetchCompanies()[0].tunnel2, std::optional<bool>(true));

    const QString before = rawPreference("companies_list").toString();
    // An unknown name returns true although the list stays as it was, so true does not tell that
    // an entry was replaced.
    EXPECT_TRUE(PrefManager::updateCompany(named("gamma")));
    EXPECT_EQ(rawPreference("companies_list").toString(), before);
}

TEST_F(PrefManagerTest, CompaniesTextThatIsNotJsonFailsTheCaller) {
    // Cut off in the middle of the array. Such text must not pass for an empty list, so reading
    // throws, and adding a company or looking one up fails with it.
    storeRawPreference("companies_list", "{\"items\": [");
    PrefManager::initialize();
    EXPECT_THROW(PrefManager::fetchCompanies(), std::runtime_error);
    EXPECT_THROW(PrefManager::addCompany(named("alfa")), std::runtime_error);
    EXPECT_THROW(PrefManager::existCompany("alfa"), std::runtime_error);
}

TEST_F(PrefManagerTest, RemoveCompanyDropsEveryEntryOfThatNameAndItsDatabase) {
    PrefManager::initialize();
    // Two equal entries and one that differs in case. Both "alfa" entries go, while "Alfa" stays:
    // removing compares case, unlike existCompany().
    for (const char* name : {"alfa", "beta", "alfa", "Alfa"})
        PrefManager::addCompany(named(name));
    // The -wal file belongs to the same SQLite database and has to go with it; left behind, it
    // could be taken for part of a new database of that name.
    touchDatabaseFiles({"alfa.sqlite", "alfa.sqlite-wal", "beta.sqlite"});
    ScriptedViewContext view;

    PrefManager::removeCompany(view, "alfa", "alfa");
    EXPECT_EQ(names(PrefManager::fetchCompanies()), (QStringList{"beta", "Alfa"}));
    EXPECT_EQ(databaseFiles(), QStringList{"beta.sqlite"});

    // With an empty text after the view the call does nothing: beta stays in the list, its file
    // stays on disk and no toast appears.
    PrefManager::removeCompany(view, "", "beta");
    EXPECT_EQ(PrefManager::fetchCompanies().size(), 2);
    EXPECT_EQ(databaseFiles(), QStringList{"beta.sqlite"});
    EXPECT_TRUE(view.toasts.empty());
}

TEST_F(PrefManagerTest, RemoveCompanyThatFailsShowsAToastAndKeepsTheDatabase) {
    PrefManager::initialize();
    PrefManager::addCompany(named("alfa"));
    touchDatabaseFiles({"alfa.sqlite"});
    ScriptedViewContext view;

    // The list can't be written now, so the removal fails before the database file is deleted. In
    // the other order a failure would leave a company in the list without its data.
    blockPreferencesFile();
    PrefManager::removeCompany(view, "alfa", "alfa");
    unblockPreferencesFile();
    // Asserted, not just expected, because the next lines index the first toast.
    ASSERT_EQ(view.toasts.size(), 1u);
    EXPECT_EQ(view.toasts[0].text, "Si è verificato un errore, provare a riavviare l'applicazione");
    EXPECT_EQ(view.toasts[0].kind, ViewContext::ToastKind::Plain);
    EXPECT_EQ(names(PrefManager::fetchCompanies()), QStringList{"alfa"});
    EXPECT_EQ(databaseFiles(), QStringList{"alfa.sqlite"}) << "the list still names the company";

    // Unreadable text, which makes fetchCompanies() throw, ends here in a second toast; the
    // exception does not reach the caller.
    storeRawPreference("companies_list", "not json");
    PrefManager::removeCompany(view, "alfa", "alfa");
    EXPECT_EQ(view.toasts.size(), 2u);
}
