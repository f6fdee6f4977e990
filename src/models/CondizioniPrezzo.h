#pragma once

// The price an offer or a contract gives an article: a net price (0 when it gives discounts only),
// cascaded discounts in percent, a discount as an amount and a take-so-many-pay-fewer deal.
struct CondizioniPrezzo {
    double prezzo = 0;
    double sconto1 = 0;
    double sconto2 = 0;
    double sconto3 = 0;
    double scontoValore = 0;
    double qtaPrendi = 1;
    double qtaPaghi = 1;
};
