#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The external HTML-to-PDF converter, wkhtmltopdf: beside the executable first, then on the PATH.
class WkHtmlToPdf {
public:
    // The converter's path; empty when there is none.
    static QString program();

    // Runs the converter on the page and waits for it to end without blocking the event loop. Its exit
    // code says nothing reliable (a missing resource fails it after a good PDF), so the caller checks
    // the PDF. Throws when the converter is missing, cannot be started or hangs.
    static QCoro::Task<> convert(QString htmlPath, QString pdfPath);
};
