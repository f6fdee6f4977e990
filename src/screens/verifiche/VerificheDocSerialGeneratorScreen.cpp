/*
 * Collects a first serial and a count in a small centred form and passes them to a callback. The
 * constructor builds the fields, each with a hidden error label below it, and listens for scanned
 * codes that fill the serial field. The button runs validateAndConfirm(), which either shows the
 * errors and leaves the page open, or calls the action and then closes. show() wraps the page in
 * an overlay route and waits for that route, not for the work started by the action.
 */
#include "screens/verifiche/VerificheDocSerialGeneratorScreen.h"

#include "core/StringUtils.h"
#include "core/UpperCaseTextFormatter.h"
#include "shell/OverlayRoute.h"
#include "widgets/AppColors.h"
#include "widgets/TextInputFilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString notAllowed = QStringLiteral("Valore non ammesso");

QLineEdit* formField(const QString& name, int maxLength) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    field->setAlignment(Qt::AlignCenter);
    // Alpha 25 of 255 gives a fill of about a tenth of the primary colour. The border uses name(),
    // which carries no alpha, so it stays solid.
    QColor fill = AppColors::primary;
    fill.setAlpha(25);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(%1, %2, %3, %4); border: 1px solid %5; "
                                        "border-radius: 8px; padding: 10px; font-size: 18px; }")
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alpha())
                             .arg(AppColors::primary.name()));
    return field;
}

QLabel* errorLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: #D32F2F; font-size: 12px;"));
    // Hidden until check() finds the field invalid, so a fresh form shows no errors.
    label->hide();
    return label;
}

QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size: 16px;"));
    return label;
}

// Shows the message under the field, or hides it; whether the field passed.
bool check(QLabel* error, bool valid) {
    error->setText(valid ? QString() : notAllowed);
    error->setVisible(!valid);
    return valid;
}
} // namespace

VerificheDocSerialGeneratorScreen::VerificheDocSerialGeneratorScreen(GenerateAction onGenerate,
                                                                     std::optional<int> proposedCount,
                                                                     QWidget* parent)
    : FullScreenDialogPage(QStringLiteral("Generazione seriali"), QString(), parent),
      m_onGenerate(std::move(onGenerate)),
      m_value(formField(QStringLiteral("primoSeriale"), serialMaxLength)),
      m_count(formField(QStringLiteral("quantiSeriali"), countMaxLength)),
      m_valueError(errorLabel(QStringLiteral("primoSerialeError"))),
      m_countError(errorLabel(QStringLiteral("quantiSerialiError"))),
      m_generate(new QPushButton(QStringLiteral("Genera seriali"))) {
    setObjectName(QStringLiteral("serialGenerator"));
    // Confirming goes through the form's own button, so the one of the base page is hidden.
    actionButton()->hide();
    TextInputFilter::install(m_value, UpperCaseTextFormatter());
    // This is only a hint for on-screen keyboards. Letters can still get in from a hardware
    // keyboard, so validateAndConfirm() tests the text again.
    m_count->setInputMethodHints(Qt::ImhDigitsOnly);
    // Without a proposal the field stays empty, and the form does not pass until a count is
    // entered.
    if (proposedCount)
        m_count->setText(QString::number(*proposedCount));
    m_generate->setObjectName(QStringLiteral("generaSeriali"));
    m_generate->setCursor(Qt::PointingHandCursor);
    m_generate->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-size: 16px; "
                                             "border: none; border-radius: 4px; padding: 10px 24px; }")
                                  .arg(AppColors::accent.name()));
    connect(m_generate, &QPushButton::clicked, this, &VerificheDocSerialGeneratorScreen::validateAndConfirm);

    auto* form = new QWidget;
    form->setMaximumWidth(480);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addWidget(caption(QStringLiteral("Digita il primo seriale")));
    column->addWidget(m_value);
    column->addWidget(m_valueError);
    column->addSpacing(16);
    column->addWidget(caption(QStringLiteral("Indica quanti seriali vuoi generare")));
    column->addWidget(m_count);
    column->addWidget(m_countError);
    column->addSpacing(16);
    column->addWidget(m_generate, 0, Qt::AlignHCenter);

    // Equal stretches above and below centre the form vertically. The resizable scroll area lets
    // this widget fill the viewport, and scrolls when the window is too low for the form.
    auto* centred = new QWidget;
    auto* outer = new QVBoxLayout(centred);
    outer->addStretch();
    outer->addWidget(form, 0, Qt::AlignHCenter);
    outer->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(centred);
    setBody(scroll);

    // A scanned code replaces whatever the serial field holds, whichever field has the focus, and
    // leaves the count alone. It only fills the field; generating still needs the button.
    m_evBarcode = BarcodeScanRouter::listen(this, [this](const QString& code) { m_value->setText(code); });
}

QCoro::Task<> VerificheDocSerialGeneratorScreen::show(QWidget* context, GenerateAction onGenerate,
                                                      std::optional<int> proposedCount) {
    auto page = std::make_unique<VerificheDocSerialGeneratorScreen>(std::move(onGenerate), proposedCount);
    auto pushing = OverlayRoute::push(context, std::move(page), OverlayRoute::Kind::Page);
    co_await std::move(pushing);
}

void VerificheDocSerialGeneratorScreen::validateAndConfirm() {
    const QString first = m_value->text();
    const QString count = m_count->text();
    // Both checks run before the decision, so two wrong fields show both messages at once. Joining
    // them in a single && would skip the second and leave its label out of date.
    const bool serialValid = check(m_valueError, !first.isEmpty());
    // The count has to be numeric and at least 1: "12" passes, "0" does not. With four characters
    // at most, toInt() cannot overflow.
    const bool countValid = check(m_countError, StringUtils::isNumeric(count) && count.toInt() > 0);
    if (!serialValid || !countValid)
        return;
    // Calling an empty std::function would throw, so a page made without an action just closes.
    // The action is called before close(), while the page still exists.
    if (m_onGenerate)
        m_onGenerate(first, count.toInt());
    close({});
}
