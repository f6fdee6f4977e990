/*
 * Turns the ERP server's answer about an article's movements into typed records. Three tables pair
 * each JSON key with a member pointer, one table per value type, and fromJson walks them to fill
 * the fields, while the date is read on its own. fetch awaits the server call and hands the answer
 * to ApiRecordListResult, which is typed on this class.
 */
#include "models/ArticoliMovimenti.h"

#include "api/OrvanePlusApi.h"
#include "core/JsonExtension.h"

#include <array>
#include <utility>

namespace {
using MovimentiRealField = std::pair<const char*, double ArticoliMovimenti::*>;
using MovimentiFlagField = std::pair<const char*, bool ArticoliMovimenti::*>;
using MovimentiTextField = std::pair<const char*, QString ArticoliMovimenti::*>;

// A new text field needs its member in the class and a row here, and the loop in fromJson then
// fills it. The array size must equal the number of rows: too large a size compiles but leaves a
// null key and a null member pointer for the loop to use.
const std::array<MovimentiTextField, 4> texts = {{
    {"tipoDoc", &ArticoliMovimenti::tipoDoc},
    {"serie", &ArticoliMovimenti::serie},
    {"clienteFornitoreDesc", &ArticoliMovimenti::clienteFornitoreDesc},
    {"causaleMagDesc", &ArticoliMovimenti::causaleMagDesc},
}};

const std::array<MovimentiRealField, 8> figures = {{
    {"numero", &ArticoliMovimenti::numero},
    {"carichi", &ArticoliMovimenti::carichi},
    {"scarichi", &ArticoliMovimenti::scarichi},
    {"ordinato", &ArticoliMovimenti::ordinato},
    {"impegnato", &ArticoliMovimenti::impegnato},
    {"prezzoNetto", &ArticoliMovimenti::prezzoNetto},
    {"rigaNetto", &ArticoliMovimenti::rigaNetto},
    {"rigaLordo", &ArticoliMovimenti::rigaLordo},
}};

const std::array<MovimentiFlagField, 7> movimentiFlags = {{
    {"flagExtra", &ArticoliMovimenti::flagExtra},
    {"isAltriCarichi", &ArticoliMovimenti::isAltriCarichi},
    {"isAltriScarichi", &ArticoliMovimenti::isAltriScarichi},
    {"isCarico", &ArticoliMovimenti::isCarico},
    {"isScarico", &ArticoliMovimenti::isScarico},
    {"isOrdineForn", &ArticoliMovimenti::isOrdineForn},
    {"isImpegnoCli", &ArticoliMovimenti::isImpegnoCli},
}};
} // namespace

ArticoliMovimenti ArticoliMovimenti::fromJson(const QVariantMap& map) {
    const JsonExtension json(map);
    ArticoliMovimenti movimento;
    movimento.data = json.toDateTime(QStringLiteral("data"));
    for (const auto& [key, field] : texts)
        movimento.*field = json.toStr(QString::fromLatin1(key));
    for (const auto& [key, field] : figures)
        movimento.*field = json.toDouble(QString::fromLatin1(key));
    for (const auto& [key, field] : movimentiFlags)
        movimento.*field = json.toBool(QString::fromLatin1(key));
    return movimento;
}

QCoro::Task<ApiRecordListResult<ArticoliMovimenti>> ArticoliMovimenti::fetch(QString codice, bool extra,
                                                                             bool normali) {
    // The arguments are taken by value, so they live in the coroutine frame while the server call
    // is suspended.
    auto call = OrvanePlusApi::articoloMovimenti(codice, extra, normali);
    const ApiModelListResult answer = co_await std::move(call);
    co_return ApiRecordListResult<ArticoliMovimenti>::fromList(answer);
}
