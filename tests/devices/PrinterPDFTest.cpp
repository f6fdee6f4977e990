/*
 * Runs printouts through PrinterPDF::print and checks what reaches the disk and the user: the HTML
 * page, the converter's arguments, the progress dialog, toasts and opened URLs. FixedPrintout
 * supplies a known body or a failure, while a ScriptedViewContext plays the user and the
 * platform's URL handling. Shell scripts written as wkhtmltopdf beside the executable take the
 * converter's place, so they must be in place before a print starts. The document tests go through
 * DocT::printDocumento or PrintDocPDF instead, and one of them reads the text back from a real
 * PDF.
 */
#include "devices/PrinterPDF.h"

#include "DocFixture.h"
#include "core/AppPaths.h"
#include "core/PrefManager.h"
#include "devices/PrintDocPDF.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <deque>
#include <stdexcept>

namespace {
const QString erroreGenerazione = "Impossibile generare il file di stampa";
const QString erroreStampa = "Si è verificato un errore durante la stampa";

// A printout whose body is given, or that fails to build it.
class FixedPrintout : public PrinterPDF {
public:
    // The name "Prova" reaches the file names: the tests expect print_Prova.html and
    // print_Prova.pdf in the temporary directory.
    explicit FixedPrintout(std::optional<QString> body) : PrinterPDF("Prova"), m_body(std::move(body)) {}
    QCoro::Task<QString> htmlBody() override {
        // As this is a coroutine, the exception is kept in the task and reaches whoever awaits it,
        // not the caller that merely creates the task.
        if (!m_body)
            throw std::runtime_error("no body");
        co_return *m_body;
    }

private:
    std::optional<QString> m_body;
};

// A file that cannot be opened reads as empty, so a missing page or argument list fails the
// comparisons with expected content.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString pdfText(const QString& pdf) {
    QProcess pdftotext;
    // The final "-" sends the text to standard output. If pdftotext cannot start, the result is an
    // empty string and the checks on its content fail.
    pdftotext.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

class PrinterPDFTest : public DocFixture {
protected:
    // The test environment installs the device print back end.
    void SetUp() override {
        DocFixture::SetUp();
        PrefManager::initialize();
    }
    // The printer type is set through a static call, so the PDF or PRINTHAND choice of one test
    // could otherwise outlive it.
    void TearDown() override { PrefManager::changePrinter(PrinterType::NONE); }

    static QString tempFile(const QString& name) { return QDir(AppPaths::tempDir()).filePath(name); }

    // A stand-in converter beside the executable, running the shell script given.
    static void fakeConverter(const QString& script) {
        const QString path = QDir(AppPaths::executableDir()).filePath("wkhtmltopdf");
        QFile file(path);
        // ASSERT_TRUE returns from this helper only, which is why the helper must be void; the
        // calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + script + "\n").toUtf8());
        // Closing flushes the script before it is run; Linux can also refuse to execute a file
        // that is still open for writing.
        file.close();
        // A newly written file has no execute permission, and without it the converter could not
        // start.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // A stand-in that records its arguments and writes a PDF where it is asked to.
    static void recordingConverter() {
        // The first printf puts one argument on each line. The empty loop leaves the final
        // argument in "last", which is the path of the PDF, and "%%" prints a single percent sign,
        // so the file holds "%PDF-1.4".
        fakeConverter("printf '%s\\n' \"$@\" > \"" + tempFile("arguments") +
                      "\"\n"
                      "for last; do :; done\nprintf '%%PDF-1.4' > \"$last\"");
    }

    static bool print(ViewContext& context, PrinterPDF& printout, bool printHand = false) {
        return waitForTask(PrinterPDF::print(context, printout, printHand));
    }

    static QStringList toastTexts(const ScriptedViewContext& context) {
        QStringList texts;
        for (const auto& toast : context.toasts)
            texts << toast.text;
        return texts;
    }

    ScriptedViewContext context;
};
} // namespace

// The whole page is compared as text, so even a changed blank or line break in the frame fails
// here. The body must come through as markup, unescaped, inside the content div.
TEST_F(PrinterPDFTest, TheFrameWrapsTheBodyInOneStyledPageThatDeclaresItsCharset) {
    FixedPrintout printout(QString("<p>x</p>"));

    const QString expected =
        "<!DOCTYPE html>\n"
        "<html>\n"
        "<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n"
        "<style>\n"
        "html, body, table { font-size: 9px; font-family: arial, helvetica, sans-serif; }\n"
        "@page { width: 100%; margin-left: 10px; margin-right: 10px; margin-top: 6px; "
        "margin-bottom: 6px; padding: 0px; }\n"
        "@media print { header, footer, aside, nav, form, iframe, .menu, .hero, .adslot "
        "{ display: none; padding: 0; margin: 0; } }\n"
        ".content { width: 100%; margin: 0 auto; }\n"
        "h1 { margin-bottom: 0em; margin-top: 0em; }\n"
        "h2 { margin-bottom: 0em; margin-top: 0em; }\n"
        "h3 { margin-bottom: 0em; margin-top: 0em; }\n"
        "h4 { margin-bottom: 0em; margin-top: 0em; }\n"
        "p { margin-bottom: -0.3em; margin-top: 0em; }\n"
        "th { border: 1px solid black; border-collapse: collapse; background-color: #E0E0E0; "
        "font-weight: bold; }\n"
        "table, td { border: 1px solid #E0E0E0; border-collapse: collapse; }\n"
        "th, td, p { padding: 5px; text-align: left; }\n"
        ".text-center { text-align: center; }\n"
        ".text-right { text-align: right; }\n"
        "table.no-border, td.no-border { border: 0px; }\n"
        "</style>\n"
        "</head>\n"
        "<body><div class=\"content\"><p>x</p></div></body>\n"
        "</html>\n";
    EXPECT_EQ(waitForTask(printout.html()), expected);
}

// The bytes written must agree with the charset that the frame declares. "è" is U+00E8 and fits
// Latin-1 as the single byte E8; "€" is U+20AC, decimal 8364, and has no Latin-1 byte, so it
// becomes a numeric reference.
TEST_F(PrinterPDFTest, ThePageIsLatin1WithReferencesForWhatLiesBeyond) {
    recordingConverter();
    FixedPrintout printout(QString("<p>Caffè 2 €</p>"));

    EXPECT_TRUE(print(context, printout));

    const QByteArray page = readFile(tempFile("print_Prova.html"));
    // The blank after \xe8 also ends the hex escape; a hex digit right behind it would be read as
    // part of it.
    EXPECT_TRUE(page.contains("<p>Caff\xe8 2 &#8364;</p>")) << page.toStdString();
    // The order matters as well as the set: options first, then the page to read, then the PDF to
    // write.
    EXPECT_EQ(readFile(tempFile("arguments")), "-q\n--disable-javascript\n--disable-local-file-access\n" +
                                                   tempFile("print_Prova.html").toUtf8() + "\n" +
                                                   tempFile("print_Prova.pdf").toUtf8() + "\n");
}

TEST_F(PrinterPDFTest, APrintShowsItsStepsAndOpensThePdf) {
    recordingConverter();
    FixedPrintout printout(QString("<p>x</p>"));

    EXPECT_TRUE(print(context, printout));

    ASSERT_EQ(context.busyDialogs.size(), 1u);
    EXPECT_EQ(context.busyDialogs[0]->title, "Stampa in corso");
    // Both steps share one dialog, which changes its message as the print moves on.
    EXPECT_EQ(context.busyDialogs[0]->messages,
              QStringList({"Generazione file in corso...", "Stampa in corso..."}));
    EXPECT_FALSE(context.busyDialogs[0]->open);
    ASSERT_EQ(context.openedUrls.size(), 1u);
    EXPECT_EQ(context.openedUrls[0], QUrl::fromLocalFile(tempFile("print_Prova.pdf")));
    EXPECT_EQ(context.openedUrls[0].scheme(), "file");
    EXPECT_TRUE(context.toasts.empty());
}

// The two toasts tell the stages apart. A body that fails or a converter that does not start is a
// generation error; a converter that ran without leaving a PDF, or a failed hand-over to
// PrintHand, is a print error.
TEST_F(PrinterPDFTest, OutcomesOfAPrint) {
    enum class Converter { Missing, NotAProgram, WritesNothing, WritesThePdf };
    enum class Viewer { Opens, Fails, NoHandlerForFiles };
    const struct {
        const char* name;
        std::optional<QString> body;
        Converter converter;
        bool printHand;
        Viewer viewer;
        bool result;
        QStringList toasts;
        // Whether a URL was passed to the viewer, even if the viewer then refused it.
        bool opened;
    } cases[] = {
        {"a body that fails",
         std::nullopt,
         Converter::WritesThePdf,
         false,
         Viewer::Opens,
         false,
         {erroreGenerazione},
         false},
        {"no converter",
         "<p>x</p>",
         Converter::Missing,
         false,
         Viewer::Opens,
         false,
         {erroreGenerazione},
         false},
        {"a converter that cannot start",
         "<p>x</p>",
         Converter::NotAProgram,
         false,
         Viewer::Opens,
         false,
         {erroreGenerazione},
         false},
        {"a converter that writes nothing",
         "<p>x</p>",
         Converter::WritesNothing,
         false,
         Viewer::Opens,
         false,
         {erroreStampa},
         false},
        // No viewer took the PDF: the user is told where it is (below), which is no print error.
        {"the viewer cannot be reached",
         "<p>x</p>",
         Converter::WritesThePdf,
         false,
         Viewer::Fails,
         true,
         {},
         true},
        {"no handler takes files",
         "<p>x</p>",
         Converter::WritesThePdf,
         false,
         Viewer::NoHandlerForFiles,
         true,
         {},
         false},
        {"PrintHand cannot be reached",
         "<p>x</p>",
         Converter::WritesThePdf,
         true,
         Viewer::Opens,
         false,
         {erroreStampa},
         false},
    };
    // Only the converter beside the executable counts here.
    const QByteArray path = qgetenv("PATH");
    const QTemporaryDir emptyPath;
    qputenv("PATH", emptyPath.path().toUtf8());
    for (const auto& c : cases) {
        // Clears the converter of the previous case, which would otherwise serve the case that
        // needs none.
        QFile::remove(QDir(AppPaths::executableDir()).filePath("wkhtmltopdf"));
        if (c.converter == Converter::NotAProgram) {
            // Executable, but nothing the system can run.
            QFile notAProgram(QDir(AppPaths::executableDir()).filePath("wkhtmltopdf"));
            ASSERT_TRUE(notAProgram.open(QIODevice::WriteOnly));
            notAProgram.close();
            notAProgram.setPermissions(notAProgram.permissions() | QFileDevice::ExeOwner);
        }
        if (c.converter == Converter::WritesNothing)
            fakeConverter("exit 0");
        if (c.converter == Converter::WritesThePdf)
            recordingConverter();
        // A stale PDF of an earlier print must not pass for this one.
        QFile stale(tempFile("print_Prova.pdf"));
        // This decides the case of the converter that writes nothing: the file exists before the
        // print, yet a print error is expected.
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
        ScriptedViewContext view;
        // With no handler the print does not try to open anything; with a failing viewer it tries
        // once and is refused.
        view.canOpenUrlResult = c.viewer != Viewer::NoHandlerForFiles;
        view.openUrlResult = c.viewer == Viewer::Opens;
        FixedPrintout printout(c.body);

        EXPECT_EQ(print(view, printout, c.printHand), c.result) << c.name;
        EXPECT_EQ(toastTexts(view), c.toasts) << c.name;
        // The dialog is expected once and closed again in each case, including those that fail
        // before the converter runs.
        ASSERT_EQ(view.busyDialogs.size(), 1u) << c.name;
        EXPECT_FALSE(view.busyDialogs[0]->open) << c.name;
        EXPECT_EQ(view.openedUrls.size(), c.opened ? 1u : 0u) << c.name;
    }
    // The environment belongs to the whole process, and pdfText looks up its program through PATH.
    qputenv("PATH", path);
}

TEST_F(PrinterPDFTest, WhenNoViewerTakesThePdfTheUserLearnsWhereItIsAndMayOpenItsFolder) {
    recordingConverter();
    const QUrl pdf = QUrl::fromLocalFile(tempFile("print_Prova.pdf"));
    const QUrl folder = QUrl::fromLocalFile(AppPaths::tempDir());
    const QString saved = "PDF salvato in " + QDir::toNativeSeparators(tempFile("print_Prova.pdf"));
    const struct {
        const char* name;
        bool handlerForFiles;
        // URLs that the view refuses to open; the others are taken.
        QList<QUrl> notTaken;
        // Scripted answers to the question whether to open the folder.
        std::deque<bool> openFolder;
        QStringList messages;
        QStringList confirmations;
        std::vector<QUrl> opened;
        QStringList toasts;
    } cases[] = {
        {"no handler for files at all: only the path", false, {}, {}, {"Informazione: " + saved}, {}, {}, {}},
        {"the viewer refuses the PDF, the user opens the folder",
         true,
         {pdf},
         {true},
         {},
         {saved},
         {pdf, folder},
         {}},
        {"the viewer refuses the PDF, the user closes the dialog",
         true,
         {pdf},
         {false},
         {},
         {saved},
         {pdf},
         {}},
        {"neither the PDF nor its folder can be opened",
         true,
         {pdf, folder},
         {true},
         {},
         {saved},
         {pdf, folder},
         {"Funzione non disponibile"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedViewContext view;
        view.canOpenUrlResult = c.handlerForFiles;
        view.urlsNotTaken = c.notTaken;
        view.confirmAnswers = c.openFolder;
        FixedPrintout printout(QString("<p>x</p>"));

        // The PDF was made, so the print counts as done in each of these cases, even when nothing
        // could open it.
        EXPECT_TRUE(print(view, printout));

        EXPECT_EQ(view.messages, c.messages);
        EXPECT_EQ(view.confirmations, c.confirmations);
        // Refused attempts are recorded too: in the last case both the PDF and the folder appear,
        // and the toast follows.
        EXPECT_EQ(view.openedUrls, c.opened);
        EXPECT_EQ(toastTexts(view), c.toasts);
        // The file must stay on disk, as the message has just told the user where to find it.
        EXPECT_TRUE(QFile::exists(tempFile("print_Prova.pdf")));
    }
}

TEST_F(PrinterPDFTest, TheRealConverterMakesTheDocumentsPdf) {
    loadDocParams({}, {{"decTotali", 2}});
    DocT doc = documento();
    store(doc);
    // 1000 plus 22% tax is 1220, which two decimals print as "1.220,00" below.
    DocR row = storeRow(doc, "00001", 1000, "22");
    row.descrizione = "Buono da 5 €";
    storeRow(row);
    // A party name that looks like markup must be printed as plain text. Were it put into the page
    // unescaped, its tags would be missing from the text of the PDF.
    company.db().execute("UPDATE ClientiFornitori SET ragSociale = '<script>alert(1)</script> Bar' "
                         "WHERE fullKey = 'C00001'");
    // The totals are recalculated and stored before printing, because printDocumento receives only
    // the document's id.
    recalc(doc);
    store(doc);
    PrefManager::changePrinter(PrinterType::PDF);

    EXPECT_TRUE(waitForTask(DocT::printDocumento(context, doc.id)));

    EXPECT_TRUE(context.toasts.empty());
    ASSERT_EQ(context.openedUrls.size(), 1u);
    const QString text = pdfText(context.openedUrls[0].toLocalFile());
    EXPECT_TRUE(text.contains("<script>alert(1)</script> Bar")) << text.toStdString();
    EXPECT_TRUE(text.contains("Buono da 5 €")) << text.toStdString();
    EXPECT_TRUE(text.contains("1.220,00")) << text.toStdString();
    EXPECT_EQ(context.openedUrls[0].fileName(), "print_Doc.pdf");
}

// The converter succeeds, so the failure comes from the hand-over alone. It must not fall back to
// opening the PDF in a viewer.
TEST_F(PrinterPDFTest, ThePrintHandPrinterMakesThePdfButCannotHandItOn) {
    recordingConverter();
    DocT doc = documento();
    store(doc);
    storeRow(doc, "00001", 10, "22");
    PrefManager::changePrinter(PrinterType::PRINTHAND);

    EXPECT_FALSE(waitForTask(DocT::printDocumento(context, doc.id)));

    EXPECT_EQ(toastTexts(context), QStringList({erroreStampa}));
    EXPECT_TRUE(QFile::exists(tempFile("print_Doc.pdf")));
    EXPECT_TRUE(context.openedUrls.empty());
}

TEST_F(PrinterPDFTest, ADocumentWithoutPartyIsNotPrinted) {
    // With a working converter in place, the generation error cannot come from a missing one.
    recordingConverter();
    DocT doc = documento();
    doc.clienteFornitoreKey = "C09999";

    EXPECT_FALSE(waitForTask(PrintDocPDF::printToPDF(context, doc, {}, {})));

    EXPECT_EQ(toastTexts(context), QStringList({erroreGenerazione}));
}
