#pragma once

#include "shell/FullScreenDialogPage.h"
#include "widgets/BarcodeScanRouter.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The page that asks for a run of consecutive serials: the first serial (typed or scanned) and how
// many. A valid request hands both to the generate action, without waiting for it, and closes the page.
class VerificheDocSerialGeneratorScreen : public FullScreenDialogPage {
    Q_OBJECT
public:
    using GenerateAction = std::function<void(const QString& first, int count)>;

    static constexpr int serialMaxLength = 30;
    static constexpr int countMaxLength = 4;
    // The largest count the field holds.
    static constexpr int maxCount = 9999;

    VerificheDocSerialGeneratorScreen(GenerateAction onGenerate, std::optional<int> proposedCount,
                                      QWidget* parent = nullptr);

    static QCoro::Task<> show(QWidget* context, GenerateAction onGenerate, std::optional<int> proposedCount);

    QLineEdit* serialField() const { return m_value; }
    QLineEdit* countField() const { return m_count; }
    QLabel* serialError() const { return m_valueError; }
    QLabel* countError() const { return m_countError; }
    QPushButton* generateButton() const { return m_generate; }

    void validateAndConfirm();

private:
    GenerateAction m_onGenerate;
    QLineEdit* m_value;
    QLineEdit* m_count;
    QLabel* m_valueError;
    QLabel* m_countError;
    QPushButton* m_generate;
    BarcodeScanRouter::Subscription m_evBarcode;
};
