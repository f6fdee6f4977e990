#include "devices/WkHtmlToPdf.h"

#include "core/AppPaths.h"
#include "core/SignalWait.h"

#include <QCoro/QCoroProcess>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <chrono>
#include <stdexcept>

namespace {
const QString programName = QStringLiteral("wkhtmltopdf");
// A long document takes seconds; a converter stuck far beyond that would keep the dialog up for ever.
constexpr std::chrono::minutes conversionTimeout{2};
constexpr std::chrono::seconds startTimeout{30};

QProcessEnvironment converterEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The converter is a Qt program too: without a display it only starts on the offscreen platform.
    const bool haveDisplay = environment.contains(QStringLiteral("DISPLAY")) ||
                             environment.contains(QStringLiteral("WAYLAND_DISPLAY"));
    if (!haveDisplay && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#endif
    return environment;
}

// The process's own state signal carries a private tag, which an awaiter cannot take: the change is
// passed on without it.
class StateRelay : public QObject {
    Q_OBJECT
public:
    explicit StateRelay(const QProcess& process) {
        connect(&process, &QProcess::stateChanged, this, &StateRelay::changed);
    }

Q_SIGNALS:
    void changed(QProcess::ProcessState state);
};
} // namespace

QString WkHtmlToPdf::program() {
    const QString beside = QStandardPaths::findExecutable(programName, {AppPaths::executableDir()});
    return beside.isEmpty() ? QStandardPaths::findExecutable(programName) : beside;
}

QCoro::Task<> WkHtmlToPdf::convert(QString htmlPath, QString pdfPath) {
    const QString converter = program();
    if (converter.isEmpty())
        throw std::runtime_error("wkhtmltopdf not found");
    QProcess process;
    process.setProcessEnvironment(converterEnvironment());
    // The page is ours, but its texts come from records: no scripts, and no other local file.
    const QStringList arguments = {QStringLiteral("-q"), QStringLiteral("--disable-javascript"),
                                   QStringLiteral("--disable-local-file-access"), htmlPath, pdfPath};
    StateRelay relay(process);
    process.start(converter, arguments);
    // Awaiting "started" alone would sit out its whole time-out when the program cannot be run.
    while (process.state() == QProcess::Starting) {
        SignalWait changing(&relay, &StateRelay::changed, startTimeout);
        if (!co_await changing)
            break;
    }
    if (process.error() == QProcess::FailedToStart || process.state() == QProcess::Starting) {
        process.kill();
        throw std::runtime_error("wkhtmltopdf could not be started");
    }
    if (process.state() == QProcess::NotRunning)
        co_return;
    auto finishing = qCoro(process).waitForFinished(conversionTimeout);
    if (!co_await std::move(finishing)) {
        process.kill();
        auto ending = qCoro(process).waitForFinished();
        co_await std::move(ending);
        // A half-written PDF must not pass for a printout.
        QFile::remove(pdfPath);
        throw std::runtime_error("wkhtmltopdf did not finish");
    }
}

#include "WkHtmlToPdf.moc"
