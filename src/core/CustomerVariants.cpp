/*
 * Decides whether an installation code belongs to a customer by looking it up in a table built
 * from the settings file. The first lookup with a filled-in code loads the whole table, and it
 * then stays in memory, so later edits of the file show only after resetForTests().
 */
#include "core/CustomerVariants.h"

#include "core/AppPaths.h"
#include "core/StringUtils.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <map>
#include <optional>

namespace {
using Customer = CustomerVariants::Customer;
using CodeTable = std::map<Customer, QStringList>;

// Each text completes a settings key, so changing one here loses the codes already configured
// under it. A customer left out of this list gets no table entry and matches no code.
const QList<std::pair<Customer, QString>>& customerNames() {
    static const QList<std::pair<Customer, QString>> names = {
        {Customer::Ondraq, QStringLiteral("Ondraq")},
        {Customer::Plovex, QStringLiteral("Plovex")},
        {Customer::Zambrela, QStringLiteral("Zambrela")},
        {Customer::Dunestri, QStringLiteral("Dunestri")},
        {Customer::Merivost, QStringLiteral("Merivost")},
        {Customer::Quelvaro, QStringLiteral("Quelvaro")},
        {Customer::NoPrezziDT, QStringLiteral("NoPrezziDT")},
        {Customer::NoPoweredBy, QStringLiteral("NoPoweredBy")},
    };
    return names;
}

QStringList readCodes(const QSettings& settings, const QString& name) {
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    const QString key = QStringLiteral("customerCodes") + name;
    // QSettings gives a list for a value with commas and a text for a single code.
    const QStringList entries = settings.value(key).toStringList();
    QStringList codes;
    for (const QString& entry : entries) {
        const QString code = entry.trimmed();
        // Codes are checked after trimming: " 012345 " is kept as "012345", while "12345" is
        // logged and skipped without affecting the other codes.
        if (sixDigits.match(code).hasMatch())
            codes << code;
        else if (!code.isEmpty())
            qWarning().noquote() << "Ignored installation code" << code << "of" << key;
    }
    return codes;
}

CodeTable load() {
    QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("deployment"));
    CodeTable table;
    for (const auto& [customer, name] : customerNames())
        table[customer] = readCodes(settings, name);
    return table;
}

std::optional<CodeTable>& cache() {
    static std::optional<CodeTable> table;
    return table;
}
} // namespace

bool CustomerVariants::matches(Customer customer, const QString& matricola) {
    if (StringUtils::isEmpty(matricola))
        return false;
    if (!cache())
        cache() = load();
    const auto codes = cache()->find(customer);
    // The comparison is between exact texts, so leading zeros count.
    return codes != cache()->end() && codes->second.contains(matricola);
}

void CustomerVariants::resetForTests() {
    cache().reset();
}
