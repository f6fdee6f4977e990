#pragma once

#include "core/SqlFragment.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The condition of the party lists, on the party row "A".
//
// Nothing without loaded server parameters. Always: the kind; a search text matches a code of up to five
// digits (padded with "0") or every word of the text in one of the name, structured code, VAT number, fiscal
// code, phone, mobile, info or e-mail columns. Without a filter map: active and unblocked parties only. With
// a map: its record pickers ("categoria_cf", "zona_cf", "fasciasconto_cf", "comune"), "onlyWithSaldo", the
// record kinds "tipoanag_N"/"tipoanag_L"/"tipoanag_P" (none chosen lists nothing; "P" for suppliers only),
// and the disabled and blocked parties only when "showDisabled" and "showLocked" hold true.
class ClientiFornitoriFilter {
public:
    static SqlFragment where(const QString& flagCF, const QString& searchText,
                             const std::optional<QVariantMap>& additiveFilters);

private:
    static SqlFragment search(const QString& searchText);
    static SqlFragment recordFilters(const QVariantMap& filters);
    static SqlFragment comune(const QVariantMap& filters);
    static SqlFragment onlyWithSaldo(const QVariantMap& filters);
    static SqlFragment tipoAnagrafica(const QString& flagCF, const QVariantMap& filters);
    static SqlFragment visibility(const QVariantMap& filters);
};
