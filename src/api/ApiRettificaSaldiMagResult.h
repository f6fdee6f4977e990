#pragma once

#include "api/ApiModelResult.h"

// The stock figures of an article in a warehouse after a quick adjustment. Each figure is 0 when the
// answer has no data, lacks the key or holds no number there.
class ApiRettificaSaldiMagResult : public ApiModelResult {
public:
    ApiRettificaSaldiMagResult() = default;
    explicit ApiRettificaSaldiMagResult(ApiCommandResult base) : ApiModelResult(std::move(base)) {}
    explicit ApiRettificaSaldiMagResult(ApiModelResult model) : ApiModelResult(std::move(model)) {}

    static ApiRettificaSaldiMagResult fromData(const QVariantMap& answer) {
        return ApiRettificaSaldiMagResult(ApiModelResult::fromData(answer));
    }

    double impegnato() const { return figure(QStringLiteral("impegnato")); }
    double ordinato() const { return figure(QStringLiteral("ordinato")); }
    double disponibilitaFisc() const { return figure(QStringLiteral("disponibilitaFisc")); }
    double disponibilita() const { return figure(QStringLiteral("disponibilita")); }
    double esistenzaFisc() const { return figure(QStringLiteral("esistenzaFisc")); }
    double esistenza() const { return figure(QStringLiteral("esistenza")); }

private:
    double figure(const QString& key) const;
};
