/*
 * Prepares what the printer tests share: settings that tie one customer code to CPCL, a stored
 * printer address and a channel that records instead of printing. SetUp installs these, loadParams
 * then picks the customer and with it the dialect, and takeJob hands back what was sent in a
 * readable form.
 */
#include "PrinterFixture.h"

#include "core/AppPaths.h"
#include "core/CustomerVariants.h"
#include "core/PrefManager.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "devices/Tessilink.h"
#include "support/WaitForTask.h"

#include <QFile>
#include <QSettings>

namespace {
const QString cpclCode = QStringLiteral("424242");
}

void PrinterFixture::SetUp() {
    QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    settings.setValue("deployment/makerWebAddress", "www.esempio.it");
    settings.setValue("deployment/customerCodesDunestri", cpclCode);
    settings.sync();
    // The settings are synced to their file first, so the variants are reset only once the new
    // codes can be read.
    CustomerVariants::resetForTests();
    PrefManager::initialize();
    PrefManager::changePrinterBluetooth(printerAddress);
    Tessilink::install(channel);
}

void PrinterFixture::TearDown() {
    Tessilink::install(nullptr);
    params.reset();
    CustomerVariants::resetForTests();
}

void PrinterFixture::loadParams(const QVariantMap& columns, bool cpcl) {
    // The old fixture goes and its row is deleted before a new one is made, so a test may call
    // this repeatedly and one row remains.
    params.reset();
    company.db().execute("DELETE FROM Params");
    params = std::make_unique<ParamsFixture>(company);
    QVariantMap row = columns;
    row.insert("matricola", cpcl ? cpclCode : QStringLiteral("100000"));
    params->insertRow(QString(), row);
    ASSERT_TRUE(waitForTask(Params::openParams()));
}

QString PrinterFixture::visible(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\n'))
            shown += QStringLiteral("{%1}").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

QString PrinterFixture::expectedText(const QString& name) {
    QFile file(QStringLiteral(EXPECTED_RECEIPTS_DIR "/") + name);
    // Returns a text instead of failing, so the comparison in the test shows which file is absent.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing file ") + name;
    return QString::fromUtf8(file.readAll());
}

QString PrinterFixture::takeJob(bool cpcl) {
    QStringList texts = channel->sentTexts();
    channel->chunks.clear();
    // No single send may exceed 100 characters.
    for (const QString& chunk : texts)
        EXPECT_LE(chunk.size(), 100);
    // An ESC/POS opening sends four commands first, one per chunk; CPCL sends none.
    return visible(texts.mid(cpcl ? 0 : 4).join(QString()));
}

QStringList PrinterFixture::toastTexts(const ScriptedViewContext& context) {
    QStringList texts;
    for (const auto& toast : context.toasts)
        texts << toast.text;
    return texts;
}
