#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Italian places, names and products of the sample company, and the check digits of its codes.
class SampleVocabulary {
public:
    struct Town {
        QString comune;
        QString provincia;
        QString cap;
        double latitude;
        double longitude;
    };

    struct ProductFamily {
        QString codice; // also the goods group and the start of the articles' manufacturer's codes
        QString descrizione;
        QString unitaMisura;
        QString codiceIVA;
        QString lottoTipo; // "N" none, "L" lots, "S" serial numbers
        int pzXConf;       // pieces in a pack; 0 when not sold in packs
        bool taglieColori;
        double minPrice, maxPrice;
        QStringList nouns;    // one subcategory each
        QStringList variants; // of the articles' descriptions; of the clothing, the models' lines
        QStringList brands;   // codes of `brands()`
    };

    struct Brand {
        QString codice;
        QString descrizione;
    };

    static const QList<Town>& towns();
    static const QList<ProductFamily>& families();
    static const QList<Brand>& brands();
    static const QStringList& surnames();
    static const QStringList& firstNames();
    static const QStringList& streets();
    static const QStringList& shopKinds();
    static const QStringList& supplierKinds();
    static const QStringList& sizes();
    static const QStringList& colours();
    // The point-of-sale workstations of the company's site.
    static const QStringList& tills();

    // An Italian VAT number: seven digits, a provincial office code and the check digit.
    static QString partitaIVA(QRandomGenerator& random);
    static int partitaIVACheckDigit(const QString& tenDigits);
    // An EAN-13 code: the twelve digits and their check digit.
    static QString ean13(const QString& twelveDigits);

    template <typename T> static const T& pick(QRandomGenerator& random, const QList<T>& items) {
        return items.at(int(random.bounded(quint32(items.size()))));
    }
};
