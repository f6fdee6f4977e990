#pragma once

#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/RecordingTessilinkChannel.h"
#include "support/ScriptedViewContext.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

// A company whose parameters the test chooses, a recording "tessilink" channel installed, the Bluetooth
// printer address stored and the maker's web address "www.esempio.it".
class PrinterFixture : public ::testing::Test {
protected:
    static constexpr const char* printerAddress = "00:11:22:33:44:55";

    void SetUp() override;
    void TearDown() override;

    // This device's parameters with these columns, loaded as the current ones; with `cpcl` the
    // installation is the customer that prints in CPCL.
    void loadParams(const QVariantMap& columns = {}, bool cpcl = false);

    // Control characters as "{1B}", except LF, so that expected texts can be written line by line.
    static QString visible(const QString& text);
    // A receipt of tests/devices/expected, written in the visible form; lines end with LF.
    static QString expectedText(const QString& name);
    // The job the printer received since the last call, in the visible form, without the commands that
    // open an ESC/POS printer.
    QString takeJob(bool cpcl);
    static const char* dialectName(bool cpcl) { return cpcl ? "CPCL" : "ESC/POS"; }
    // The texts of the toasts shown, in order.
    static QStringList toastTexts(const ScriptedViewContext& context);

    CompanyDbFixture company;
    std::unique_ptr<ParamsFixture> params;
    std::shared_ptr<RecordingTessilinkChannel> channel = std::make_shared<RecordingTessilinkChannel>();
};
