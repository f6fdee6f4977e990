#pragma once

#include "core/Company.h"
#include "widgets/AlertDialog.h"
#include "widgets/DialogTextField.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

// The dialog that makes a new company ("Nuova azienda": name, host and local host) or changes the
// hosts of an existing one ("Modifica azienda"). It stores nothing: the caller stores its result.
class CompanyDialogWidget : public AlertDialog {
    Q_OBJECT
public:
    static constexpr int contentWidth = 300;
    static constexpr int fieldSpacing = 4;

    explicit CompanyDialogWidget(QWidget* context, std::optional<Company> company = std::nullopt);

    // The company the dialog closed with; none while open or when cancelled.
    const std::optional<Company>& result() const { return m_result; }

    // Null in edit mode.
    DialogTextField* nameField() const { return m_name; }
    DialogTextField* hostField() const { return m_host; }
    DialogTextField* localHostField() const { return m_localHost; }

    // "CONFERMA": checks the fields and, for a new company, that its name is free.
    QCoro::Task<> confirm();

    // Why a new company may not take this name: "Nome azienda non valido" when it gives no file name,
    // "Azienda già esistente" when a stored company has the same name (trimmed, any case) or the same
    // file name; none when it is free.
    static std::optional<QString> nameRefusal(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    DialogTextField* addField(const QString& label, const QString& text, DialogTextField::Validator check);
    bool useNameField() const { return !m_company.has_value(); }
    // Shows every field's message and puts the focus in the first field at fault.
    bool validateFields();
    void finish(std::optional<Company> company);

    std::optional<Company> m_company;
    std::optional<Company> m_result;
    QWidget* m_fields;
    DialogTextField* m_name = nullptr;
    DialogTextField* m_host = nullptr;
    DialogTextField* m_localHost = nullptr;
    bool m_confirming = false;
};

// Shows the company dialog; completes with its company, or with none when it was cancelled.
QCoro::Task<std::optional<Company>> companyDialog(QWidget* context,
                                                  std::optional<Company> company = std::nullopt);

// Runs a write of the companies list; when the store refuses it or it fails, tells the user with
// the plain toast "Si è verificato un errore". Gives whether the write succeeded.
bool storeCompanies(QWidget* context, const std::function<bool()>& write);
