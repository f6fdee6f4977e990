/*
 * Makes a PDF from the HTML body of a printout and hands it to the system viewer. print drives
 * generate, which has html wrap the body in a fixed page, writes that page to the temporary folder
 * and lets WkHtmlToPdf convert it. Failures of generate travel as exceptions and end in print as a
 * toast and a false result. File names depend only on the kind, so a run replaces the files of the
 * previous run of the same kind.
 */
#include "devices/PrinterPDF.h"

#include "core/AppPaths.h"
#include "core/DeploymentSettings.h"
#include "core/ViewContext.h"
#include "devices/WkHtmlToPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <optional>
#include <stdexcept>

namespace {
const QString titolo = QStringLiteral("Stampa in corso");
const QString generazione = QStringLiteral("Generazione file in corso...");
const QString stampa = QStringLiteral("Stampa in corso...");
const QString erroreGenerazione = QStringLiteral("Impossibile generare il file di stampa");
const QString erroreStampa = QStringLiteral("Si è verificato un errore durante la stampa");
const QString informazione = QStringLiteral("Informazione");
const QString apriCartella = QStringLiteral("Apri cartella");
const QString nonDisponibile = QStringLiteral("Funzione non disponibile");

// The charset declared here has to match the bytes that latin1Page makes, and pageTail closes the
// body and the div opened at its end.
const char* const pageHead = R"(<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=ISO-8859-1">
<style>
html, body, table { font-size: 9px; font-family: arial, helvetica, sans-serif; }
@page { width: 100%; margin-left: 10px; margin-right: 10px; margin-top: 6px; margin-bottom: 6px; padding: 0px; }
@media print { header, footer, aside, nav, form, iframe, .menu, .hero, .adslot { display: none; padding: 0; margin: 0; } }
.content { width: 100%; margin: 0 auto; }
h1 { margin-bottom: 0em; margin-top: 0em; }
h2 { margin-bottom: 0em; margin-top: 0em; }
h3 { margin-bottom: 0em; margin-top: 0em; }
h4 { margin-bottom: 0em; margin-top: 0em; }
p { margin-bottom: -0.3em; margin-top: 0em; }
th { border: 1px solid black; border-collapse: collapse; background-color: #E0E0E0; font-weight: bold; }
table, td { border: 1px solid #E0E0E0; border-collapse: collapse; }
th, td, p { padding: 5px; text-align: left; }
.text-center { text-align: center; }
.text-right { text-align: right; }
table.no-border, td.no-border { border: 0px; }
</style>
</head>
<body><div class="content">)";
const char* const pageTail = "</div></body>\n</html>\n";

// The page is Latin-1, as it declares; a character beyond it (the euro sign) goes in as its numeric
// reference, so that no text can break the file.
QByteArray latin1Page(const QString& page) {
    QByteArray bytes;
    bytes.reserve(page.size());
    // UCS-4 joins surrogate pairs, so one character gives one reference: è stays the single byte
    // 0xE8, while the euro sign, 0x20AC, becomes the reference with the number 8364.
    for (const char32_t c : page.toUcs4()) {
        if (c <= 0xFF)
            bytes.append(char(c));
        else
            bytes.append("&#" + QByteArray::number(quint32(c)) + ';');
    }
    return bytes;
}

void removeStale(const QString& path) {
    // An old file left in place could pass for the new result, since print goes by whether the PDF
    // exists.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw std::runtime_error("stale print file cannot be removed");
}

// With no program that takes the PDF the user learns where it was saved, and may open its folder when
// the system can show folders.
QCoro::Task<> tellWhereSaved(ViewContext& context, QString pdf) {
    const QString message = QStringLiteral("PDF salvato in ") + QDir::toNativeSeparators(pdf);
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(pdf).absolutePath());
    if (!context.canOpenUrl(folder)) {
        auto telling = context.commonDialog(message, informazione, QStringLiteral("Chiudi"));
        co_await std::move(telling);
        co_return;
    }
    auto asking = context.confirmDialog(message, apriCartella, informazione);
    const bool openFolder = co_await std::move(asking);
    if (openFolder && !context.openUrl(folder))
        context.toast(nonDisponibile);
}

void writePage(const QString& path, const QString& page) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("print page cannot be written");
    const QByteArray bytes = latin1Page(page);
    if (file.write(bytes) != bytes.size())
        throw std::runtime_error("print page cannot be written");
}
} // namespace

QString PrinterPDF::pdfPath(const QString& kind) {
    const QString folder = AppPaths::tempDir();
    if (folder.isEmpty() || !QDir(folder).exists())
        throw std::runtime_error("temporary folder not available");
    // A kind of x gives print_x.pdf, so the kind has to be valid as part of a file name.
    return QDir(folder).filePath(QStringLiteral("print_") + kind + QStringLiteral(".pdf"));
}

QString PrinterPDF::poweredBy() {
    const QString web = DeploymentSettings::makerWebAddress();
    if (web.isEmpty())
        return {};
    return QStringLiteral("<h4 style=\"text-align: center\">powered by <b>") + web.toHtmlEscaped() +
           QStringLiteral("</b></h4>");
}

QCoro::Task<QString> PrinterPDF::html() {
    auto building = htmlBody();
    const QString body = co_await std::move(building);
    // The body goes in unescaped, so htmlBody has to escape the texts it takes from records.
    co_return QString::fromLatin1(pageHead) + body + QString::fromLatin1(pageTail);
}

QCoro::Task<QString> PrinterPDF::generate() {
    const QString pdf = pdfPath(m_kind);
    // The old PDF goes first, so a failure in a later step leaves no earlier result under this
    // path.
    removeStale(pdf);
    auto building = html();
    const QString page = co_await std::move(building);
    // Dropping the 4 characters of .pdf turns print_x.pdf into print_x.html. generate does not
    // delete this page after the conversion; the next run of the same kind clears it.
    const QString htmlFile = pdf.chopped(4) + QStringLiteral(".html");
    removeStale(htmlFile);
    writePage(htmlFile, page);
    auto converting = WkHtmlToPdf::convert(htmlFile, pdf);
    co_await std::move(converting);
    co_return pdf;
}

// The printout is held by reference, so the caller has to keep it alive until the task ends.
QCoro::Task<bool> PrinterPDF::print(ViewContext& context, PrinterPDF& printout, bool printToPrintHand) {
    auto dialog = context.openBusyDialog(titolo, generazione);
    QString pdf;
    std::optional<QString> failure;
    try {
        auto generating = printout.generate();
        pdf = co_await std::move(generating);
    } catch (...) {
        failure = erroreGenerazione;
    }
    if (!failure) {
        dialog->setMessage(stampa);
        // A conversion that ends without an exception may still have left no file.
        if (!QFileInfo::exists(pdf))
            failure = erroreStampa;
    }
    // The busy dialog goes before a toast or a further dialog appears.
    dialog.reset();
    if (failure) {
        context.toast(*failure);
        co_return false;
    }
    // There is no PrintHand application to hand the PDF to on this platform.
    if (printToPrintHand) {
        context.toast(erroreStampa);
        co_return false;
    }
    // The print itself went well whether or not a viewer takes the PDF.
    const QUrl url = QUrl::fromLocalFile(pdf);
    // openUrl is tried only when the system says it can open the PDF; a refusal at either step
    // leads to the message with the path, and the result stays true.
    if (!context.canOpenUrl(url) || !context.openUrl(url)) {
        auto telling = tellWhereSaved(context, pdf);
        co_await std::move(telling);
    }
    co_return true;
}
