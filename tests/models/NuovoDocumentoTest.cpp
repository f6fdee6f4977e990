/*
 * Follows the creation of a new document from the choice of its type, through the choice of
 * customer or supplier, to a filled header that is not yet stored. Scripted dialogs replace the
 * real ones: they return the answers set by the test and record what they were asked. Each test
 * sets those answers, calls start and then checks the header, the recorded questions, the usage
 * counter or the messages. The dialogs and showExtra are global, so SetUp and TearDown must stay
 * in step.
 */
#include "models/NuovoDocumento.h"

#include "DocFixture.h"
#include "core/Globals.h"
#include "data/SqliteConnection.h"
#include "models/DocumentoDialogs.h"
#include "models/TipiDoc.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

namespace {
// Answers the type choice and the party selection from scripted values and records what was offered.
class ScriptedDocumentoDialogs : public DocumentoDialogs {
public:
    QCoro::Task<std::optional<QString>> chooseTipoDoc(ViewContext&, QList<TipiDoc> tipi) override {
        for (const TipiDoc& tipo : tipi)
            offered << tipo.codice;
        // A copy: the answer is given again by later calls.
        const std::optional<QString> answer = tipoDoc;
        co_return answer;
    }
    // Records the kind that was asked for, so a test can tell a skipped selection from an answered
    // one.
    QCoro::Task<std::optional<ClientiFornitori>> selectClienteFornitore(ViewContext&,
                                                                        QString flagCF) override {
        selections << flagCF;
        if (!party)
            co_return std::nullopt;
        // The scripted party is a code without its kind letter. The requested kind completes the
        // key, so C and 00001 give C00001.
        co_return co_await ClientiFornitori::findByFullKey(flagCF + *party);
    }

    // Empty answers stand for a dialog closed without a choice.
    std::optional<QString> tipoDoc;
    std::optional<QString> party;
    QStringList offered;
    QStringList selections;
};

// Sales and purchase types with their reasons, a blocked customer and a supplier.
class NuovoDocumentoTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        loadDocParams({}, {{"agente", "AG1"}, {"magazzinoDef", "M01"}});
        // Gives the types already present the sales reason. It has to run before the calls to
        // tipo, or it would also overwrite the purchase reason of FF.
        company.db().execute("UPDATE TipiDoc SET causaleMag = 'VEN', enabled = -1");
        company.insert("CausaliMag", {{"codice", "ACQ"}, {"descrizione", "Acquisto"}, {"flagCF", "F"}});
        company.insert("CausaliMag", {{"codice", "INT"}, {"descrizione", "Interno"}, {"flagCF", "N"}});
        tipo("DT", "VEN");
        tipo("FF", "ACQ");
        // Two blocked customers, one with a message and one without, because the error text
        // differs between them.
        addParty("C00009", {{"locked", -1}, {"lockedMessage", "Insoluti da saldare"}});
        addParty("C00010", {{"locked", -1}});
        addParty("F00002");
        DocumentoDialogs::install(dialogs);
    }
    void TearDown() override {
        // Removes the scripted dialogs, which are installed globally and would otherwise still
        // answer after this test.
        DocumentoDialogs::install(nullptr);
        globals().showExtra = false;
    }

    void tipo(const QString& codice, const QString& causale, const QVariantMap& columns = {}) {
        QVariantMap row = {
            {"codice", codice}, {"descrizione", "Tipo " + codice}, {"causaleMag", causale}, {"enabled", -1}};
        // Given columns replace the defaults, for example to mark a type as extra.
        row.insert(columns);
        company.insert("TipiDoc", row);
    }
    // A type without a row in TipiDocUsed counts as used 0 times.
    int used(const QString& codice) {
        return company.db()
            .selectValue("SELECT used FROM TipiDocUsed WHERE tipoDoc = ?", {codice})
            .value_or(0)
            .toInt();
    }
    // An empty result means that no document was started. The reason, if one is told, is found in
    // the context.
    std::optional<DocT> start(const QVariantMap& options = {}) {
        return waitForTask(NuovoDocumento::initializeNewDocument(context, options));
    }

    std::shared_ptr<ScriptedDocumentoDialogs> dialogs = std::make_shared<ScriptedDocumentoDialogs>();
    ScriptedViewContext context;
};

TEST_F(NuovoDocumentoTest, ChosenTypeAndCustomerMakeAHeaderWithTheDeviceDefaults) {
    dialogs->tipoDoc = "FT";
    dialogs->party = "00001";
    const std::optional<DocT> doc = start({{"flagCF", "C"}});

    ASSERT_TRUE(doc.has_value());
    // FF is missing from the offer because its reason is meant for suppliers, while the options
    // ask for a customer.
    EXPECT_EQ(dialogs->offered, (QStringList{"FT", "DT"}));
    EXPECT_EQ(dialogs->selections, QStringList{"C"});
    EXPECT_EQ(doc->tipoDoc, "FT");
    EXPECT_EQ(doc->clienteFornitoreKey, "C00001");
    EXPECT_EQ(doc->causaleMag, "VEN");
    EXPECT_EQ(doc->agente, "AG1");
    EXPECT_EQ(doc->magazzino, "M01");
    EXPECT_EQ(doc->sede, "S1");
    EXPECT_EQ(doc->postazione, 3);
    EXPECT_EQ(doc->turno, 1);
    EXPECT_EQ(doc->spedizione, "M");
    EXPECT_TRUE(doc->creatingNew);
    // The header exists only in memory: it has no real id and DocT stays empty. The use of the
    // type is nevertheless counted at this point.
    EXPECT_EQ(doc->id, -1);
    EXPECT_EQ(used("FT"), 1);
    EXPECT_EQ(company.count("DocT"), 0);
    EXPECT_TRUE(context.errorDialogs.isEmpty());
}

TEST_F(NuovoDocumentoTest, PartyOfTheOptionsIsTakenWithoutAsking) {
    dialogs->tipoDoc = "DT";
    // The code in cliFor is combined with flagCF to form C00001, so the selection dialog has
    // nothing left to ask.
    const std::optional<DocT> doc = start({{"flagCF", "C"}, {"cliFor", "00001"}});
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->clienteFornitoreKey, "C00001");
    EXPECT_TRUE(dialogs->selections.isEmpty());
}

TEST_F(NuovoDocumentoTest, OnlyTypeIsTakenWithoutAskingAndSupplierSelectionOpens) {
    dialogs->party = "00002";
    const std::optional<DocT> doc = start({{"flagCF", "F"}});
    ASSERT_TRUE(doc.has_value());
    // FF is the only purchase type, so the type dialog is never called, and the test needs no
    // scripted answer for it.
    EXPECT_TRUE(dialogs->offered.isEmpty());
    EXPECT_EQ(doc->tipoDoc, "FF");
    EXPECT_EQ(doc->clienteFornitoreKey, "F00002");
}

TEST_F(NuovoDocumentoTest, NothingIsCreatedWhenAChoiceIsMissing) {
    // The reason INT is for neither customers nor suppliers, so no party can be chosen for this
    // type.
    tipo("IN", "INT", {{"flagExtra", -1}});
    const struct {
        const char* name;
        std::optional<QString> tipoDoc;
        std::optional<QString> party;
    } cases[] = {
        {"TypeChoiceClosed", std::nullopt, "00001"},
        {"SelectionCancelled", "FT", std::nullopt},
        {"ReasonWithoutPartyKind", "IN", "00001"},
    };
    // IN is marked as extra, and showExtra is turned on so that such types can take part.
    globals().showExtra = true;
    for (const auto& c : cases) {
        dialogs->tipoDoc = c.tipoDoc;
        dialogs->party = c.party;
        EXPECT_FALSE(start().has_value()) << c.name;
    }
    // An abandoned start must not raise the usage counters, and it is silent, as giving up a
    // choice is not an error.
    EXPECT_EQ(used("FT"), 0);
    EXPECT_EQ(used("IN"), 0);
    EXPECT_TRUE(context.errorDialogs.isEmpty());
}

TEST_F(NuovoDocumentoTest, NoEnabledTypeIsToldInAToast) {
    company.db().execute("UPDATE TipiDoc SET enabled = 0");
    EXPECT_FALSE(start().has_value());
    // This case is told in a toast, so errorDialogs is not the place to look for it. The size is
    // asserted first because the next line reads the first toast.
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Nessun tipo documento abilitato");
}

TEST_F(NuovoDocumentoTest, RefusedPartiesAreShownInTheErrorDialog) {
    // Two purchase types, so that a sales type can come back from the choice.
    tipo("FX", "ACQ");
    // The first two cases differ only in whether the customer has a message, which follows the
    // fixed text after an empty line. In the third, the supplier 00002 meets the scripted answer
    // FT, a sales type, and the mismatch is refused.
    const struct {
        const char* name;
        QVariantMap options;
        QString message;
    } cases[] = {
        {"LockedWithMessage",
         {{"flagCF", "C"}, {"cliFor", "00009"}},
         "Impossibile creare un documento con un cliente bloccato\n\nInsoluti da saldare"},
        {"LockedWithoutMessage",
         {{"flagCF", "C"}, {"cliFor", "00010"}},
         "Impossibile creare un documento con un cliente bloccato"},
        {"PartyOfAnotherKind", {{"flagCF", "F"}, {"cliFor", "00002"}}, "Tipo documento non valido."},
    };
    for (const auto& c : cases) {
        dialogs->tipoDoc = "FT";
        // The messages would otherwise pile up, and each case expects exactly its own.
        context.errorDialogs.clear();
        EXPECT_FALSE(start(c.options).has_value()) << c.name;
        EXPECT_EQ(context.errorDialogs, QStringList{c.message}) << c.name;
    }
    EXPECT_EQ(used("FT"), 0);
}

TEST_F(NuovoDocumentoTest, DeviceBoundToACustomerCreatesItsDocumentsWithoutAsking) {
    loadDocParams({}, {{"clienteFornitoreKey", "C00001"}});
    dialogs->tipoDoc = "FT";
    // The options name a supplier, but the customer bound to the device takes precedence. The
    // types offered are therefore the sales ones, and no selection opens.
    const std::optional<DocT> doc = start({{"flagCF", "F"}, {"cliFor", "00002"}});
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->clienteFornitoreKey, "C00001");
    EXPECT_EQ(dialogs->offered, (QStringList{"FT", "DT"}));
    EXPECT_TRUE(dialogs->selections.isEmpty());

    // Binds the device to a customer that was never inserted. Creation then stops with an error
    // instead of falling back to the selection dialog.
    loadDocParams({}, {{"clienteFornitoreKey", "C00077"}});
    EXPECT_FALSE(start().has_value());
    EXPECT_EQ(context.errorDialogs, QStringList{"Cliente non valido o non abilitato"});
}
} // namespace
