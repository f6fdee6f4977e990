#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class ViewContext;

// The base of every PDF printout. A printout gives the body of an HTML page; print() wraps it in the
// page frame, writes "print_<kind>.html" in the temporary folder, converts it into "print_<kind>.pdf"
// beside it and opens the PDF, under a modal progress dialog. One pair of files per kind: each print of
// a kind overwrites the previous one.
class PrinterPDF {
public:
    virtual ~PrinterPDF() = default;

    // Whether the PDF was made; failures are shown in a toast, never thrown. It opens in the system's
    // viewer; when no viewer takes it, a dialog says where it was saved. In PrintHand mode the PDF is made
    // but cannot be handed on here, which counts as a failure.
    static QCoro::Task<bool> print(ViewContext& context, PrinterPDF& printout, bool printToPrintHand = false);

    // The body of the page; record texts in it are already HTML-escaped.
    virtual QCoro::Task<QString> htmlBody() = 0;
    // The whole page: the frame around the body.
    QCoro::Task<QString> html();

protected:
    // `kind` names the printout's files.
    explicit PrinterPDF(QString kind) : m_kind(std::move(kind)) {}

    // The closing "powered by" heading with the maker's web address; empty when no address is set.
    static QString poweredBy();

private:
    // The PDF of the kind in the temporary folder.
    static QString pdfPath(const QString& kind);
    // The PDF's path; throws when the page cannot be built, written or converted.
    QCoro::Task<QString> generate();

    QString m_kind;
};
