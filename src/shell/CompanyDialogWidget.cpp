/*
 * Asks for a company's data in a dialog and hands back the company, or nothing when cancelled.
 * companyDialog runs it; confirm validates the fields, checks a new name against the stored
 * companies and ends in finish, which sets the result and closes. Editing works on a copy of the
 * given company and changes only its two hosts. The dialog writes nothing to the store:
 * storeCompanies wraps a write passed in by the caller and tells the user if it fails.
 */
#include "shell/CompanyDialogWidget.h"

#include "core/PrefManager.h"
#include "shell/WidgetViewContext.h"
#include "widgets/DeleteLater.h"
#include "widgets/DialogTextField.h"
#include "widgets/DialogsCommon.h"
#include "widgets/FittedScrollArea.h"
#include "widgets/MaterialColors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int labelPixelSize = 12;
const QString required = QStringLiteral("Campo obbligatorio");
const QString invalidHost = QStringLiteral("Host non valido");

// A host is a name or an address with an optional ":" and port: the addresses of the server are built
// around it, so a scheme, a path or a blank would make them point elsewhere.
bool isHost(const QString& text) {
    const QString host = text.trimmed();
    return !host.contains(QLatin1Char('/')) &&
           std::none_of(host.begin(), host.end(), [](QChar c) { return c.isSpace(); });
}

// The checks return the message to show, or nullopt when the text is accepted.
std::optional<QString> checkName(const QString& text) {
    return text.trimmed().isEmpty() ? std::optional(required) : std::nullopt;
}

std::optional<QString> checkHost(const QString& text) {
    if (text.trimmed().isEmpty())
        return required;
    return isHost(text) ? std::nullopt : std::optional(invalidHost);
}

// The local host is optional: empty text goes through isHost and is accepted.
std::optional<QString> checkLocalHost(const QString& text) {
    return isHost(text) ? std::nullopt : std::optional(invalidHost);
}

QLabel* fieldLabel(const QString& text) {
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setPixelSize(labelPixelSize);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(MaterialColors::grey600.name()));
    return label;
}

// The file name of companies: the same letters in any case are the same file on Windows.
bool samePath(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

CompanyDialogWidget::CompanyDialogWidget(QWidget* context, std::optional<Company> company)
    : AlertDialog(context, company ? QStringLiteral("Modifica azienda") : QStringLiteral("Nuova azienda")),
      m_company(std::move(company)), m_fields(new QWidget) {
    setDismissible(false);
    auto* column = new QVBoxLayout(m_fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // m_name is null without a name field, so the code below and validateFields test it. confirm
    // reads it untested when there is no m_company, so the field must exist in that case.
    if (useNameField())
        m_name = addField(QStringLiteral("Nome"), QString(), checkName);
    m_host = addField(QStringLiteral("Host"), m_company ? m_company->host.value_or(QString()) : QString(),
                      checkHost);
    m_localHost = addField(QStringLiteral("Host locale"),
                           m_company ? m_company->localHost.value_or(QString()) : QString(), checkLocalHost);
    // The keyboard's next/done action: each field hands on to the next, the last one confirms.
    if (m_name)
        connect(m_name->lineEdit(), &QLineEdit::returnPressed, m_host->lineEdit(),
                [this] { m_host->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(m_host->lineEdit(), &QLineEdit::returnPressed, m_localHost->lineEdit(),
            [this] { m_localHost->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(m_localHost->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { static_cast<void>(confirm()); });

    setContent(new FittedScrollArea(m_fields));
    setCardWidth(contentWidth + 2 * padding);

    addButton(QStringLiteral("Annulla"), [this] { finish(std::nullopt); });
    addButton(QStringLiteral("Conferma"), [this] { static_cast<void>(confirm()); });
}

DialogTextField* CompanyDialogWidget::addField(const QString& label, const QString& text,
                                               DialogTextField::Validator check) {
    auto* field = new DialogTextField(text);
    field->lineEdit()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    field->setValidator(std::move(check));
    // The cast relies on the constructor having put a QVBoxLayout on m_fields before the first
    // call.
    auto* layout = static_cast<QVBoxLayout*>(m_fields->layout());
    layout->addSpacing(fieldSpacing);
    layout->addWidget(fieldLabel(label));
    layout->addWidget(field);
    layout->addSpacing(fieldSpacing);
    return field;
}

void CompanyDialogWidget::showEvent(QShowEvent* event) {
    AlertDialog::showEvent(event);
    // Every field takes the focus as it shows; queued, so that the first one to fill wins.
    QMetaObject::invokeMethod(
        this,
        [this] {
            DialogTextField* first = m_name ? m_name : m_host;
            first->lineEdit()->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

bool CompanyDialogWidget::validateFields() {
    // Every field shows its own message, not only the first that fails.
    DialogTextField* firstAtFault = nullptr;
    for (DialogTextField* field : {m_name, m_host, m_localHost}) {
        // validate() has to stand before the firstAtFault test: the other way round, && would skip
        // it after the first failure and the later fields would show no message.
        if (field && !field->validate() && !firstAtFault)
            firstAtFault = field;
    }
    if (firstAtFault)
        firstAtFault->lineEdit()->setFocus(Qt::OtherFocusReason);
    return !firstAtFault;
}

std::optional<QString> CompanyDialogWidget::nameRefusal(const QString& name) {
    // A throwaway company, made only to learn which path the name would lead to.
    const QString path = Company::forMobile(name.trimmed(), std::nullopt, std::nullopt).path();
    if (path.trimmed().isEmpty())
        return QStringLiteral("Nome azienda non valido");
    const QList<Company> stored = PrefManager::fetchCompanies();
    // A name is taken if the store knows it or if a stored path differs at most in case: "Alfa"
    // and "ALFA" clash.
    const bool taken = PrefManager::existCompany(name) ||
                       std::any_of(stored.begin(), stored.end(), [&path](const Company& company) {
                           return samePath(company.path(), path);
                       });
    return taken ? std::optional(QStringLiteral("Azienda già esistente")) : std::nullopt;
}

QCoro::Task<> CompanyDialogWidget::confirm() {
    // m_confirming stops a second Enter or click from starting another check while the refusal is
    // still being shown.
    if (m_confirming || !validateFields())
        co_return;
    // An existing company skips nameRefusal, which would find the company's own entry in the
    // store.
    if (m_company) {
        Company changed = *m_company;
        changed.host = m_host->text();
        changed.localHost = m_localHost->text();
        finish(changed);
        co_return;
    }
    m_confirming = true;
    QPointer<CompanyDialogWidget> self(this);
    std::optional<QString> refusal;
    try {
        refusal = nameRefusal(m_name->text());
    } catch (const std::exception& e) {
        qWarning() << "Company check:" << e.what();
        WidgetViewContext(this).toast(QStringLiteral("Si è verificato un errore"));
        // The dialog stays open after a failed check, so the flag is cleared to let the user try
        // again.
        m_confirming = false;
        co_return;
    }
    if (refusal) {
        auto telling = errorDialog(this, *refusal);
        co_await std::move(telling);
        // The dialog may have been destroyed while the message was open, so no member is touched
        // before this test.
        if (!self)
            co_return;
        m_confirming = false;
        m_name->lineEdit()->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    // m_confirming stays set here: the dialog is closing, and a late click must not confirm again.
    finish(Company::forMobile(m_name->text().trimmed(), m_host->text().trimmed(),
                              m_localHost->text().trimmed()));
}

void CompanyDialogWidget::finish(std::optional<Company> company) {
    // Set before accept() or reject(), so that the result is in place by the time the dialog
    // reports its end.
    m_result = std::move(company);
    if (m_result)
        accept();
    else
        reject();
}

QCoro::Task<std::optional<Company>> companyDialog(QWidget* context, std::optional<Company> company) {
    DeleteLaterPtr<CompanyDialogWidget> dialog(new CompanyDialogWidget(context, std::move(company)));
    co_await dialog->run();
    // Read while the holder still keeps the dialog; the local is released only after the value has
    // been taken.
    co_return dialog->result();
}

// A write that throws and one that returns false end alike, with false and one message to the
// user; the exception's text goes only to the log.
bool storeCompanies(QWidget* context, const std::function<bool()>& write) {
    bool stored = false;
    try {
        stored = write();
    } catch (const std::exception& e) {
        qWarning() << "The companies list was not stored:" << e.what();
    }
    if (!stored)
        WidgetViewContext(context).toast(QStringLiteral("Si è verificato un errore"));
    return stored;
}
